#include "interpreter/ByteCopier.h"

#include "interpreter/StopSignals.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>
#include <vector>

namespace trackfuse::cmd {

namespace {

// Pieces are bounded so that progress (reported at least every 16 MiB) and a stop signal are
// seen often: the flag is looked at before every piece, since a source that always has data
// (a FIFO fed without end, a file read across file systems) never returns EINTR.
constexpr std::size_t pieceSize = std::size_t{8} << 20;
constexpr std::size_t bufferSize = std::size_t{1} << 20;

bool kernelCannotCopy(int error)
{
    return error == EXDEV || error == ENOSYS || error == EOPNOTSUPP || error == EINVAL ||
           error == EBADF || error == ETXTBSY;
}

// End of file with bytes still `left` of the size the source had when it was opened: it was
// cut short while being read, and what was copied is not the file as it was.
bool endedAtSize(off_t left, CopyFailure& failure)
{
    if (left <= 0)
        return true;
    failure = {0, false, true};
    return false;
}

bool appendByReading(int source, off_t* sourceOffset, off_t left, int destination, off_t& offset,
                     const std::function<void(std::uint64_t)>& observer, CopyFailure& failure)
{
    static std::vector<char> buffer(bufferSize);
    for (;;) {
        throwIfStopped();
        std::size_t want = buffer.size();
        if (left >= 0)
            want = std::min(want, static_cast<std::size_t>(left));
        if (want == 0)
            return true;
        const ssize_t got = sourceOffset ? ::pread(source, buffer.data(), want, *sourceOffset)
                                         : ::read(source, buffer.data(), want);
        if (got == 0)
            return endedAtSize(left, failure);
        if (got < 0) {
            if (errno == EINTR) {
                throwIfStopped();
                continue;
            }
            failure = {errno, false};
            return false;
        }
        if (sourceOffset)
            *sourceOffset += got;
        if (left >= 0)
            left -= got;
        ssize_t done = 0;
        while (done < got) {
            const ssize_t put = ::pwrite(destination, buffer.data() + done, got - done, offset);
            if (put < 0) {
                if (errno == EINTR) {
                    throwIfStopped();
                    continue;
                }
                failure = {errno, true};
                return false;
            }
            done += put;
            offset += put;
        }
        observer(static_cast<std::uint64_t>(got));
    }
}

} // namespace

bool appendAll(int source, off_t* sourceOffset, off_t sourceSize, int destination, off_t& offset,
               const std::function<void(std::uint64_t)>& observer, CopyFailure& failure)
{
    off_t left = sourceSize;
    for (;;) {
        throwIfStopped();
        if (sourceSize >= 0 && left <= 0)
            return true;
        const std::size_t piece =
            sourceSize >= 0 ? std::min(pieceSize, static_cast<std::size_t>(left)) : pieceSize;
        const ssize_t copied =
            ::copy_file_range(source, sourceOffset, destination, &offset, piece, 0);
        if (copied > 0) {
            left -= copied;
            observer(static_cast<std::uint64_t>(copied));
            continue;
        }
        if (copied == 0)
            return endedAtSize(sourceSize >= 0 ? left : -1, failure);
        if (errno == EINTR)
            continue;
        if (kernelCannotCopy(errno))
            return appendByReading(source, sourceOffset, left, destination, offset, observer,
                                   failure);
        failure = {errno, false};
        return false;
    }
}

} // namespace trackfuse::cmd
