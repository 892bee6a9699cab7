#include "interpreter/MappedByteSource.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <sys/mman.h>
#include <unistd.h>

namespace trackfuse::cmd {

namespace {

constexpr std::size_t windowSize = std::size_t{4} << 20;

// The mapped range, for the bus-error handler.
std::atomic<std::uintptr_t> mappedFrom{0};
std::atomic<std::uintptr_t> mappedTo{0};
std::atomic<bool> shrank{false};

std::size_t pageSize()
{
    static const std::size_t size = std::size_t(::sysconf(_SC_PAGESIZE));
    return size;
}

// A read past the end of a file that shrank while mapped raises SIGBUS. Inside our window the
// page is replaced by a zero page and the read goes on; anywhere else the default action runs.
void onBusError(int, siginfo_t* info, void*)
{
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    if (address >= mappedFrom.load() && address < mappedTo.load()) {
        void* page = reinterpret_cast<void*>(address & ~(pageSize() - 1));
        if (::mmap(page, pageSize(), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
            MAP_FAILED) {
            shrank.store(true);
            return;
        }
    }
    ::signal(SIGBUS, SIG_DFL);
}

void installBusHandler()
{
    static const bool installed = [] {
        struct sigaction action
        {
        };
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        return ::sigaction(SIGBUS, &action, nullptr) == 0;
    }();
    (void)installed;
}

} // namespace

MappedByteSource::MappedByteSource(int fd, std::uint64_t size)
    : m_fd(fd)
    , m_size(size)
{
    installBusHandler();
    shrank.store(false);
    m_valid = size == 0 || map(0, 1);
}

MappedByteSource::~MappedByteSource()
{
    unmap();
}

bool MappedByteSource::truncated() const
{
    return m_failed || shrank.load();
}

void MappedByteSource::unmap()
{
    if (!m_window)
        return;
    mappedTo.store(0);
    mappedFrom.store(0);
    ::munmap(const_cast<std::uint8_t*>(m_window), m_length);
    m_window = nullptr;
    m_length = 0;
}

bool MappedByteSource::map(std::uint64_t offset, std::size_t count)
{
    unmap();
    const std::uint64_t start = offset & ~std::uint64_t(pageSize() - 1);
    const std::size_t length = std::size_t(
        std::min<std::uint64_t>(std::max(windowSize, offset - start + count), m_size - start));
    // Populated at once: the copy has just brought these pages into the cache, and one call
    // maps them for less than a fault per page.
    void* window =
        ::mmap(nullptr, length, PROT_READ, MAP_SHARED | MAP_POPULATE, m_fd, off_t(start));
    if (window == MAP_FAILED)
        return false;
    ::madvise(window, length, MADV_SEQUENTIAL);
    m_window = static_cast<const std::uint8_t*>(window);
    m_start = start;
    m_length = length;
    mappedFrom.store(reinterpret_cast<std::uintptr_t>(window));
    mappedTo.store(reinterpret_cast<std::uintptr_t>(window) + length);
    return true;
}

std::span<const std::uint8_t> MappedByteSource::bytesAt(std::uint64_t offset, std::size_t count)
{
    if (!m_valid || offset >= m_size)
        return {};
    count = std::size_t(std::min<std::uint64_t>(count, m_size - offset));
    if (!m_window || offset < m_start || offset + count > m_start + m_length) {
        if (!map(offset, count)) {
            m_failed = true;
            return {};
        }
    }
    return {m_window + (offset - m_start), count};
}

} // namespace trackfuse::cmd
