/*
 * Does the file work of a seamless join: it opens sources, walks their frames, and keeps work in
 * progress in unnamed scratch files. A source goes through openRegular, whose descriptor and size
 * feed scan; the places scan records can then be loaded with readBytes. Failures to open, read or
 * write are thrown as RunError, with the source's index when a source is at fault and 0 when the
 * output or a limit is. The two header probes at the end give a default or nothing instead.
 */
#include "interpreter/SeamlessFiles.h"

#include "interpreter/ByteCopier.h"
#include "interpreter/MappedByteSource.h"
#include "interpreter/RunError.h"
#include "interpreter/StopSignals.h"
#include "mpeg/FrameScanner.h"
#include "mpeg/InfoHeader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace trackfuse::cmd::seamless {

namespace {

// EMFILE is this process's own limit, ENFILE the whole system's; only the first has a number worth
// showing.
bool openFileLimit(int error)
{
    return error == EMFILE || error == ENFILE;
}

// A join of many files holds some open at once; when that meets a limit, the limit is the cause
// to name, not the disk or the file that came next.
std::string openFileLimitWords(int error)
{
    if (error == ENFILE)
        return "the system's limit on open files is reached";
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    return "too many files open at once for the open-file limit (" +
           std::to_string(limit.rlim_cur) + " open files)";
}

} // namespace

UniqueFd openRegular(const std::string& name, std::size_t index, std::uint64_t& size)
{
    UniqueFd fd;
    for (;;) {
        // O_NONBLOCK keeps a FIFO with no writer from hanging the open, so the regular-file check
        // below gets to refuse it.
        fd = UniqueFd(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
        if (fd.valid() || errno != EINTR)
            break;
        throwIfStopped();
    }
    struct stat info
    {
    };
    // Index 0 and an empty path keep the source's name out of the message, since the file itself
    // is not the cause.
    if (!fd.valid() && openFileLimit(errno))
        throw RunError(FailReason::Io, errno, 0, "", openFileLimitWords(errno));
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0)
        throw RunError(errno, index, name);
    if (S_ISDIR(info.st_mode))
        throw RunError(FailReason::Folder, EISDIR, index, name, "is a folder, not a file");
    if (!S_ISREG(info.st_mode))
        throw RunError(FailReason::NotAudio, 0, index, name,
                       "is not a regular file, so it cannot be joined seamlessly");
    // The caller's size is set only once every check has passed.
    size = static_cast<std::uint64_t>(info.st_size);
    return fd;
}

// An unnamed file for work in progress: beside the output where it can be, else in /tmp.
UniqueFd scratchFile(const StagedFile& target)
{
    UniqueFd fd(
        ::openat(target.location().folder.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    // /tmp is tried when the output's folder or its filesystem refuses an unnamed file, but not at
    // a descriptor limit, which a second open would meet as well.
    if (!fd.valid() && !openFileLimit(errno))
        fd = UniqueFd(::open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (!fd.valid() && openFileLimit(errno))
        throw RunError(FailReason::Io, errno, 0, target.shownName(), openFileLimitWords(errno));
    if (!fd.valid())
        throw RunError(FailReason::Output, errno, 0, target.shownName(),
                       "no room for the frames made again");
    return fd;
}

// Appends the first size bytes of one file at `at`, and returns where they start. With at 1000 and
// size 400 it returns 1000 and leaves at 1400; on failure at is unchanged.
std::uint64_t appendFile(int to, std::uint64_t& at, int from, std::uint64_t size,
                         const StagedFile& target)
{
    const std::uint64_t start = at;
    off_t fromOffset = 0;
    auto offset = static_cast<off_t>(at);
    CopyFailure failure;
    if (!appendAll(
            from, &fromOffset, static_cast<off_t>(size), to, offset, [](std::uint64_t) {}, failure))
        throw RunError(FailReason::NoSpace, failure.error != 0 ? failure.error : ENOSPC, 0,
                       target.shownName(), "no room for the frames made again");
    at = static_cast<std::uint64_t>(offset);
    return start;
}

// Gives 0 both for an empty file and when fstat fails.
std::uint64_t fileSize(int fd)
{
    struct stat info
    {
    };
    return ::fstat(fd, &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

std::vector<std::uint8_t> readBytes(int fd, const Place& place, const std::string& name,
                                    std::size_t index)
{
    std::vector<std::uint8_t> bytes(place.length);
    std::size_t done = 0;
    while (done < bytes.size()) {
        // pread may return less than asked, so the loop goes on from done. A result of 0 means the
        // file now ends before the place does, which is reported as a change with no errno.
        const ssize_t got = ::pread(fd, bytes.data() + done, bytes.size() - done,
                                    static_cast<off_t>(place.offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            throw RunError(FailReason::Io, got < 0 ? errno : 0, index, name,
                           "the file changed while it was being joined");
        done += static_cast<std::size_t>(got);
    }
    return bytes;
}

void writeAll(int fd, const std::vector<std::uint8_t>& bytes, std::uint64_t at,
              const StagedFile& target)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put =
            ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(at + done));
        if (put < 0 && errno == EINTR)
            continue;
        // A write that puts nothing sets no errno, so it counts as a full disk rather than being
        // tried forever.
        if (put <= 0)
            throw RunError(FailReason::NoSpace, put < 0 ? errno : ENOSPC, 0, target.shownName(),
                           "no room for the frames made again");
        done += static_cast<std::size_t>(put);
    }
}

// Walks the audio once and notes the places of the first headFrames and last tailFrames frames,
// without keeping their bytes. In a short file the same frame can be in both lists.
Scanned scan(UniqueFd fd, std::uint64_t size, std::uint64_t outputBase, mpeg::SeekPoints& points,
             const std::string& name, std::size_t index, std::size_t mostRuns)
{
    Scanned scanned;
    std::array<Place, tailFrames> ring{};
    std::uint64_t count = 0;
    scanned.audio = scanEntryAudio(
        fd.get(), size, outputBase, points, name, index,
        [&](const mpeg::Frame& frame) {
            const Place place{frame.offset, frame.length};
            if (scanned.head.size() < headFrames)
                scanned.head.push_back(place);
            // The ring overwrites its oldest place, so memory stays fixed however long the file
            // is.
            ring[count % tailFrames] = place;
            ++count;
        },
        mostRuns);
    const std::uint64_t kept = std::min<std::uint64_t>(count, tailFrames);
    // Starting at the oldest kept frame restores file order. With a ring of 4 and 6 frames, the
    // slots hold frames 4, 5, 2, 3, and counting from 2 to 5 reads them as 2, 3, 4, 5.
    for (std::uint64_t i = count - kept; i < count; ++i)
        scanned.tail.push_back(ring[i % tailFrames]);
    // The descriptor is handed over only now, because the scan above was still reading through it.
    scanned.fd = std::move(fd);
    return scanned;
}

// The quality a VBR file was made at, from its header frame; lame's -V 2 when it says none.
int vbrQuality(int fd, std::uint64_t size)
{
    MappedByteSource source(fd, size);
    if (!source.valid())
        return 2;
    mpeg::FrameScanner scanner(source, 0, size);
    const auto frame = scanner.next();
    if (!frame)
        return 2;
    const auto info =
        mpeg::readInfoHeader(source.bytesAt(frame->offset, frame->length), frame->header);
    // lame writes 100 - 10 * V - its algorithm quality.
    if (!info || !info->quality || *info->quality > 100)
        return 2;
    // A stored 78 gives 22 / 10, so 2; a stored 0 would give 10 and is held to 9.
    return std::clamp(static_cast<int>((100 - *info->quality) / 10), 0, 9);
}

// The first frame's header, the header frame's if there is one; they agree.
std::optional<mpeg::FrameHeader> firstHeader(int fd, std::uint64_t size)
{
    MappedByteSource source(fd, size);
    if (!source.valid())
        return std::nullopt;
    mpeg::FrameScanner scanner(source, 0, size);
    const auto frame = scanner.next();
    return frame ? std::optional(frame->header) : std::nullopt;
}

} // namespace trackfuse::cmd::seamless
