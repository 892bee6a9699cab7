/*
 * Serves byte ranges of a file straight from a mapped window and moves the window when a request
 * falls outside it. Moving it unmaps the old one, so a span is good until the next bytesAt() call
 * or the object's end. The descriptor is used for later mappings and is not closed here.
 */
#include "interpreter/MappedSource.h"

#include <algorithm>
#include <cerrno>
#include <sys/mman.h>
#include <unistd.h>

namespace trackfuse::cmd {

namespace {

// Large enough that remapping is rare, small enough to stay a modest share of memory.
constexpr std::size_t windowSize = std::size_t{16} << 20;

std::uint64_t pageSize()
{
    static const std::uint64_t size = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

} // namespace

MappedSource::MappedSource(int fd, std::uint64_t size)
    : m_fd(fd)
    , m_size(size)
{
}

MappedSource::~MappedSource()
{
    unmap();
}

void MappedSource::unmap()
{
    if (m_window)
        ::munmap(const_cast<std::uint8_t*>(m_window), m_windowLength);
    m_window = nullptr;
    m_windowLength = 0;
}

std::span<const std::uint8_t> MappedSource::bytesAt(std::uint64_t offset, std::size_t count)
{
    if (offset >= m_size || count == 0)
        return {};
    // Clipping to the file's end also keeps offset + count below from overflowing.
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, m_size - offset));
    if (!m_window || offset < m_windowStart || offset + count > m_windowStart + m_windowLength) {
        unmap();
        // mmap needs a page-aligned offset: with 4096-byte pages, offset 10000 starts the window
        // at 8192.
        m_windowStart = offset - offset % pageSize();
        m_windowLength = static_cast<std::size_t>(std::min<std::uint64_t>(
            std::max(windowSize, offset + count - m_windowStart), m_size - m_windowStart));
        void* mapped = ::mmap(nullptr, m_windowLength, PROT_READ, MAP_SHARED, m_fd,
                              static_cast<off_t>(m_windowStart));
        if (mapped == MAP_FAILED) {
            m_error = errno;
            // With no window and no length, the next call tries to map again.
            m_windowLength = 0;
            return {};
        }
        m_window = static_cast<const std::uint8_t*>(mapped);
        ::madvise(mapped, m_windowLength, MADV_SEQUENTIAL);
    }
    return {m_window + (offset - m_windowStart), count};
}

} // namespace trackfuse::cmd
