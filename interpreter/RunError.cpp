#include "interpreter/RunError.h"

#include <cerrno>
#include <cstring>

namespace trackfuse::cmd {

namespace {

// Bytes outside printable ASCII and UTF-8 are shown as \xNN, so a message is one clean line.
std::string shown(const std::string& path)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::string message(const std::string& path, const std::string& words)
{
    return path.empty() ? words : shown(path) + ": " + words;
}

} // namespace

const char* reasonWord(FailReason reason)
{
    switch (reason) {
    case FailReason::Missing:
        return "missing";
    case FailReason::Unreadable:
        return "unreadable";
    case FailReason::Folder:
        return "folder";
    case FailReason::NoSpace:
        return "nospace";
    case FailReason::TooLong:
        return "toolong";
    case FailReason::Output:
        return "output";
    case FailReason::Script:
        return "script";
    case FailReason::NotAudio:
        return "notaudio";
    case FailReason::Io:
        break;
    }
    return "io";
}

FailReason reasonForError(int error, std::size_t index)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return FailReason::NoSpace;
    case ENAMETOOLONG:
        return FailReason::TooLong;
    default:
        break;
    }
    if (index == 0)
        return FailReason::Output;
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return FailReason::Missing;
    case EACCES:
    case EPERM:
        return FailReason::Unreadable;
    case EISDIR:
        return FailReason::Folder;
    default:
        return FailReason::Io;
    }
}

RunError::RunError(FailReason reason, int error, std::size_t index, std::string path,
                   const std::string& words)
    : std::runtime_error(message(path, words))
    , m_reason(reason)
    , m_error(error)
    , m_index(index)
    , m_path(std::move(path))
{
}

RunError::RunError(int error, std::size_t index, std::string path)
    : RunError(reasonForError(error, index), error, index, std::move(path), std::strerror(error))
{
}

} // namespace trackfuse::cmd
