#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace trackfuse::cmd {

// Why a line failed, as one word on the progress channel.
enum class FailReason
{
    Missing,    // a source does not exist
    Unreadable, // a source may not be read
    Folder,     // a source is a folder
    NoSpace,    // the disk or a limit is full while writing
    TooLong,    // a name is too long
    Output,     // the destination is refused
    Script,     // the line itself is wrong
    NotAudio,   // a source has no MPEG audio frames to join
    Io          // anything else
};

const char* reasonWord(FailReason reason);
// The reason for an errno met while opening or reading source number `index` (0: destination).
FailReason reasonForError(int error, std::size_t index);

// A line that could not be carried out. `index` is the source concerned (1-based), 0 for the
// destination or the line itself; `path` is the name as written, empty when the line is meant.
class RunError : public std::runtime_error
{
public:
    RunError(FailReason reason, int error, std::size_t index, std::string path,
             const std::string& words);
    // The reason derived from `error`; the words are the system's text for it.
    RunError(int error, std::size_t index, std::string path);

    FailReason reason() const { return m_reason; }
    int error() const { return m_error; }
    std::size_t index() const { return m_index; }
    const std::string& path() const { return m_path; }
    // 2 when the script is at fault, 1 when running it failed.
    int exitCode() const { return m_reason == FailReason::Script ? 2 : 1; }

private:
    FailReason m_reason;
    int m_error;
    std::size_t m_index;
    std::string m_path;
};

// Thrown where a stop signal is noticed; unwinding removes what was staged.
struct StopRequested
{
};

} // namespace trackfuse::cmd
