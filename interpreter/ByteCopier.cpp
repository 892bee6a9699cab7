#include "interpreter/ByteCopier.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>
#include <vector>

namespace trackfuse::cmd {

namespace {

constexpr std::size_t kernelChunk = std::size_t{1} << 30;
constexpr std::size_t bufferSize = std::size_t{1} << 20;

bool kernelCannotCopy(int error)
{
    return error == EXDEV || error == ENOSYS || error == EOPNOTSUPP || error == EINVAL ||
           error == EBADF || error == ETXTBSY;
}

int appendByReading(int source, int destination, off_t& offset)
{
    static std::vector<char> buffer(bufferSize);
    for (;;) {
        const ssize_t got = ::read(source, buffer.data(), buffer.size());
        if (got == 0)
            return 0;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        ssize_t done = 0;
        while (done < got) {
            const ssize_t put = ::pwrite(destination, buffer.data() + done, got - done, offset);
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            done += put;
            offset += put;
        }
    }
}

} // namespace

int appendAll(int source, off_t sourceSize, int destination, off_t& offset)
{
    off_t left = sourceSize;
    for (;;) {
        if (sourceSize >= 0 && left <= 0)
            return 0;
        const std::size_t chunk =
            sourceSize >= 0 ? std::min(kernelChunk, static_cast<std::size_t>(left)) : kernelChunk;
        const ssize_t copied = ::copy_file_range(source, nullptr, destination, &offset, chunk, 0);
        if (copied > 0) {
            left -= copied;
            continue;
        }
        if (copied == 0)
            return 0;
        if (errno == EINTR)
            continue;
        if (kernelCannotCopy(errno))
            return appendByReading(source, destination, offset);
        return errno;
    }
}

} // namespace trackfuse::cmd
