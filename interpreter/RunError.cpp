#include "interpreter/RunError.h"

#include "interpreter/ShownText.h"

#include <cerrno>
#include <cstring>
#include <sys/resource.h>

namespace trackfuse::cmd {

namespace {

// Messages reach a terminal and the window as one line each, whatever bytes a script held.
std::string message(const std::string& path, const std::string& words)
{
    return shownText(path.empty() ? words : path + ": " + words);
}

bool outOfDescriptors(int error)
{
    return error == EMFILE;
}

// Each output holds its staged file and its folder open until the end of the run, so running
// out of descriptors means the script has more outputs than the limit allows; sources are
// closed after each copy.
std::string wordsFor(int error)
{
    // A name that was a file when the line was read can be a folder by the time it is written.
    if (error == EISDIR)
        return "is a folder, not a file";
    if (!outOfDescriptors(error))
        return std::strerror(error);
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    return "the script has too many outputs for the open-file limit (" +
           std::to_string(limit.rlim_cur) + " open files)";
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
    case EMFILE:
        return FailReason::Io;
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
    : RunError(reasonForError(error, index), error, outOfDescriptors(error) ? 0 : index,
               outOfDescriptors(error) ? std::string() : std::move(path), wordsFor(error))
{
}

} // namespace trackfuse::cmd
