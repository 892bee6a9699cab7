#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <sys/types.h>

namespace trackfuse::cmd {

// Reads a script one line at a time in a single pass, so memory stays bounded by the longest
// line allowed, whatever the script's size. Accepts CR LF and LF endings, like splitLines.
class LineReader
{
public:
    // Longest line accepted, its ending not counted: far beyond two names of PATH_MAX bytes.
    static constexpr std::size_t defaultMaxLine = 64 * 1024;

    enum class Status
    {
        Line,    // `line` holds the next line
        End,     // no more lines
        TooLong, // the next line exceeds the bound; reading stops
        Failed   // the source failed; error() tells why
    };

    // `readSome` fills up to `size` bytes and returns the count, 0 at the end, or -1 with errno.
    using ReadSome = std::function<ssize_t(char* buffer, std::size_t size)>;
    explicit LineReader(ReadSome readSome, std::size_t maxLine = defaultMaxLine);
    // Reads from an open descriptor; an interrupted read ends the run when a stop was asked for.
    static LineReader fromDescriptor(int fd, std::size_t maxLine = defaultMaxLine);

    Status next(std::string& line);
    // 1-based number of the line last returned, or of the line that was too long.
    std::size_t lineNumber() const { return m_lineNumber; }
    int error() const { return m_error; }

private:
    bool refill();

    ReadSome m_readSome;
    std::size_t m_maxLine;
    std::string m_buffer;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    bool m_atEnd = false;
    std::size_t m_lineNumber = 0;
    int m_error = 0;
};

} // namespace trackfuse::cmd
