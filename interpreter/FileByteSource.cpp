#include "interpreter/FileByteSource.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace trackfuse::cmd {

FileByteSource::FileByteSource(int fd, std::uint64_t size, std::size_t bufferBytes)
    : m_fd(fd)
    , m_size(size)
    , m_capacity(std::size_t(std::min<std::uint64_t>(bufferBytes, size)))
{
    // Small files, most of a long list, get a buffer of their own size.
    m_buffer.reset(new std::uint8_t[m_capacity]);
}

std::span<const std::uint8_t> FileByteSource::bytesAt(std::uint64_t offset, std::size_t count)
{
    if (offset >= m_size)
        return {};
    count = std::size_t(std::min<std::uint64_t>(count, m_size - offset));
    if (offset >= m_start && offset + count <= m_start + m_filled)
        return {m_buffer.get() + (offset - m_start), count};
    if (count > m_capacity) {
        m_buffer.reset(new std::uint8_t[count]);
        m_capacity = count;
    }
    m_start = offset;
    m_filled = 0;
    const std::size_t want = std::size_t(std::min<std::uint64_t>(m_capacity, m_size - offset));
    while (m_filled < want) {
        const ssize_t got =
            ::pread(m_fd, m_buffer.get() + m_filled, want - m_filled, off_t(offset + m_filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            // A file that shrank or cannot be read ends here; the caller learns of it.
            m_error = got < 0 ? errno : EIO;
            break;
        }
        m_filled += std::size_t(got);
    }
    return {m_buffer.get(), std::min(count, m_filled)};
}

} // namespace trackfuse::cmd
