#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace trackfuse::cmd {

// The machine lines of --progress on one descriptor: "source", "bytes", "length", "gap", "fail",
// "done", "stopped". Lines are gathered and written at most about every 50 ms, and at once after
// fail, done and stopped. When the reader has gone (EPIPE or any other write error) the
// channel falls silent and the run carries on. Paths are written as shownText gives them, so
// a name cannot break a line or forge one. TerminalProgress shows the same events to a person.
class ProgressChannel
{
public:
    // fd < 0: a silent channel, for runs without --progress.
    explicit ProgressChannel(int fd = -1);
    virtual ~ProgressChannel();
    ProgressChannel(const ProgressChannel&) = delete;
    ProgressChannel& operator=(const ProgressChannel&) = delete;

    bool active() const { return m_fd >= 0; }

    virtual void source(std::size_t line, std::size_t index, std::int64_t size,
                        std::string_view path);
    virtual void bytes(std::uint64_t total);
    // How long an output's audio plays, once it is known; sent for MP3 joins only.
    void length(std::uint64_t milliseconds);
    // A seamless junction keeps its gap because of source `index` of line `line`: "gap LINE
    // INDEX WHY PATH", one line for each such junction.
    void gap(std::size_t line, std::size_t index, std::string_view why, std::string_view path);
    virtual void fail(std::size_t line, std::size_t index, std::string_view reason, int error,
                      std::string_view path);
    virtual void done();
    virtual void stopped();
    // Writes what is gathered now; also called when a source may take long to open or read.
    void flush();

private:
    void append(std::uint64_t number);
    // "KEYWORD NUMBER"
    void numberLine(std::string_view keyword, std::uint64_t number);
    void lineEnded(bool urgent);

    int m_fd;
    std::string m_buffer;
    timespec m_lastFlush{};
};

} // namespace trackfuse::cmd
