#pragma once

#include "mpeg/ByteSource.h"

#include <cstdint>

namespace trackfuse::cmd {

// Reads a file through a window of it mapped into memory, so the page cache is read in place
// rather than copied, and at most one window is resident at a time. A file that shrinks
// while mapped does not kill the run: the pages past its new end read as zeros and
// truncated() turns true. One such source may be open at a time in the process.
class MappedByteSource : public mpeg::ByteSource
{
public:
    MappedByteSource(int fd, std::uint64_t size);
    ~MappedByteSource() override;
    MappedByteSource(const MappedByteSource&) = delete;
    MappedByteSource& operator=(const MappedByteSource&) = delete;

    // False when the file cannot be mapped; bytesAt() then returns nothing.
    bool valid() const { return m_valid; }
    std::span<const std::uint8_t> bytesAt(std::uint64_t offset, std::size_t count) override;
    // The file shrank while it was being read, or could not be mapped further.
    bool truncated() const;

private:
    bool map(std::uint64_t offset, std::size_t count);
    void unmap();

    int m_fd;
    std::uint64_t m_size;
    bool m_valid = true;
    bool m_failed = false;
    const std::uint8_t* m_window = nullptr;
    std::uint64_t m_start = 0; // file offset of m_window[0]
    std::size_t m_length = 0;  // bytes mapped
};

} // namespace trackfuse::cmd
