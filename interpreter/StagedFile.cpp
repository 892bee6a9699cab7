#include "interpreter/StagedFile.h"

#include "interpreter/ByteCopier.h"
#include "interpreter/RunError.h"
#include "interpreter/StopSignals.h"
#include "interpreter/TempFileName.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace trackfuse::cmd {

namespace {

// Marks a named staged file as this program's: a user's file that merely looks like one has
// no such attribute and is never removed.
constexpr char markerAttribute[] = "user.trackfuse.staged";

constexpr off_t writebackStep = off_t{8} << 20;
constexpr off_t flushSlice = off_t{32} << 20;

unsigned nextSerial()
{
    static unsigned serial = 0;
    return serial++;
}

// Locks the file for as long as it is open (the lock belongs to the open file) and marks it.
void claim(int fd)
{
    ::flock(fd, LOCK_EX | LOCK_NB);
    ::fsetxattr(fd, markerAttribute, "1", 1, 0);
}

bool cannotStageUnnamed(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

} // namespace

StagedFile::StagedFile(FileLocation location, std::string shownName)
    : m_location(std::move(location))
    , m_shownName(std::move(shownName))
{
    const int folder = m_location.folder.get();
    m_fd = UniqueFd(::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666));
    if (m_fd.valid()) {
        m_unnamed = true;
        claim(m_fd.get());
    } else if (cannotStageUnnamed(errno)) {
        createNamed();
    } else {
        throw RunError(errno, 0, m_shownName);
    }
    // A replaced destination keeps its permissions and, where allowed, its owner.
    if (m_location.exists) {
        const struct stat& info = m_location.info;
        ::fchmod(m_fd.get(), info.st_mode & 07777);
        if (::geteuid() == 0 && ::fchown(m_fd.get(), info.st_uid, info.st_gid) != 0) {
            // The bytes are what matters; the file then belongs to root.
        }
    }
}

void StagedFile::createNamed()
{
    for (;;) {
        m_tempName = tempNameFor(m_location.name, ::getpid(), nextSerial());
        // No O_APPEND: copy_file_range refuses such descriptors, so writes go at m_size.
        const int fd = ::openat(m_location.folder.get(), m_tempName.c_str(),
                                O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            m_fd = UniqueFd(fd);
            claim(fd);
            return;
        }
        if (errno != EEXIST) {
            const int error = errno;
            m_tempName.clear();
            throw RunError(error, 0, m_shownName);
        }
    }
}

StagedFile::~StagedFile()
{
    if (!m_published && !m_tempName.empty())
        ::unlinkat(m_location.folder.get(), m_tempName.c_str(), 0);
}

void StagedFile::clear()
{
    if (::ftruncate(m_fd.get(), 0) != 0)
        throw RunError(errno, 0, m_shownName);
    m_size = 0;
    m_writebackFrom = 0;
}

namespace {

[[noreturn]] void copyFailed(const CopyFailure& failure, const std::string& sourceName,
                             std::size_t index, const std::string& destination)
{
    if (failure.shrank)
        throw RunError(FailReason::Io, 0, index, sourceName,
                       "changed while it was being read: it ended before the size it had when "
                       "it was opened");
    // Space and size limits are the destination's; other errors while reading are the source's.
    if (failure.writing || reasonForError(failure.error, index) == FailReason::NoSpace)
        throw RunError(failure.error, 0, destination);
    throw RunError(failure.error, index, sourceName);
}

} // namespace

void StagedFile::append(int source, off_t sourceSize, const std::string& sourceName,
                        std::size_t index, const Observer& observer)
{
    CopyFailure failure;
    const auto piece = [&](std::uint64_t bytes) {
        startWriteback();
        observer(bytes);
    };
    if (!appendAll(source, nullptr, sourceSize, m_fd.get(), m_size, piece, failure))
        copyFailed(failure, sourceName, index, m_shownName);
}

void StagedFile::appendRange(int source, off_t from, off_t length, const std::string& sourceName,
                             std::size_t index, const Observer& observer)
{
    CopyFailure failure;
    const auto piece = [&](std::uint64_t bytes) {
        startWriteback();
        observer(bytes);
    };
    if (!appendAll(source, &from, length, m_fd.get(), m_size, piece, failure))
        copyFailed(failure, sourceName, index, m_shownName);
}

void StagedFile::appendBytes(const void* bytes, std::size_t length)
{
    overwrite(m_size, static_cast<const std::uint8_t*>(bytes), length);
    m_size += static_cast<off_t>(length);
}

void StagedFile::appendStaged(const StagedFile& other, const std::string& sourceName,
                              std::size_t index, const Observer& observer)
{
    appendRange(other.m_fd.get(), 0, other.m_size, sourceName, index, observer);
}

void StagedFile::overwrite(off_t at, const std::uint8_t* bytes, std::size_t length)
{
    std::size_t done = 0;
    while (done < length) {
        const ssize_t put = ::pwrite(m_fd.get(), bytes + done, length - done, at + off_t(done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            throw RunError(put < 0 ? errno : EIO, 0, m_shownName);
        done += std::size_t(put);
    }
}

void StagedFile::startWriteback()
{
    // The data has to reach the disk before the commit; starting that while later sources are
    // still being copied leaves the final flush little to wait for.
    if (m_size - m_writebackFrom < writebackStep)
        return;
    ::sync_file_range(m_fd.get(), m_writebackFrom, m_size - m_writebackFrom, SYNC_FILE_RANGE_WRITE);
    m_writebackFrom = m_size;
}

void StagedFile::flushData()
{
    // All that is left is sent to the disk at once, then waited for a slice at a time, so that
    // a stop signal is seen while a large output is written; fdatasync then has only the
    // disk's cache and the file's size left to flush.
    ::sync_file_range(m_fd.get(), m_writebackFrom, 0, SYNC_FILE_RANGE_WRITE);
    for (off_t at = 0; at < m_size; at += flushSlice) {
        throwIfStopped();
        ::sync_file_range(m_fd.get(), at, flushSlice, SYNC_FILE_RANGE_WAIT_BEFORE);
    }
    throwIfStopped();
    // After a power loss the destination is then the old file or the whole new one.
    if (::fdatasync(m_fd.get()) != 0)
        throw RunError(errno, 0, m_shownName);
}

void StagedFile::prepare()
{
    if (!m_unnamed)
        return;
    const int folder = m_location.folder.get();
    const std::string self = "/proc/self/fd/" + std::to_string(m_fd.get());
    for (;;) {
        m_tempName = tempNameFor(m_location.name, ::getpid(), nextSerial());
        int linked =
            ::linkat(AT_FDCWD, self.c_str(), folder, m_tempName.c_str(), AT_SYMLINK_FOLLOW);
        if (linked != 0 && errno == ENOENT) // no /proc: needs CAP_DAC_READ_SEARCH
            linked = ::linkat(m_fd.get(), "", folder, m_tempName.c_str(), AT_EMPTY_PATH);
        if (linked == 0)
            return;
        if (errno != EEXIST) {
            const int error = errno;
            m_tempName.clear();
            throw RunError(error, 0, m_shownName);
        }
    }
}

void StagedFile::publish()
{
    const int folder = m_location.folder.get();
    if (::renameat(folder, m_tempName.c_str(), folder, m_location.name.c_str()) != 0)
        throw RunError(errno, 0, m_shownName);
    m_published = true;
}

bool StagedFile::abandoned(int folder, const char* name)
{
    const UniqueFd fd(
        ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid())
        return false;
    struct stat info
    {
    };
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    char value[8];
    if (::fgetxattr(fd.get(), markerAttribute, value, sizeof value) <= 0) {
        // Without the marker, only a file system that keeps no user attributes (FAT, some
        // network shares) leaves the name as the sign: then the run it names must be gone,
        // which also spares a file that a live run has made but not yet locked.
        if (errno != ENOTSUP)
            return false;
        const std::optional<pid_t> owner = tempNameOwner(name);
        if (!owner || ::kill(*owner, 0) == 0 || errno != ESRCH)
            return false;
    }
    return ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0;
}

} // namespace trackfuse::cmd
