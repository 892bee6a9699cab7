#pragma once

#include "mpeg/ByteSource.h"

#include <cstdint>
#include <memory>

namespace trackfuse::cmd {

// Reads a file through one buffer with pread, so the file's position (used by the copy) is
// left alone and memory stays at one buffer however large the file is.
class FileByteSource : public mpeg::ByteSource
{
public:
    // `bufferBytes` bounds the buffer; a smaller file gets one of its own size.
    FileByteSource(int fd, std::uint64_t size, std::size_t bufferBytes = std::size_t{1} << 20);

    std::span<const std::uint8_t> bytesAt(std::uint64_t offset, std::size_t count) override;

    // The errno of a read that failed, 0 when none did.
    int error() const { return m_error; }

private:
    int m_fd;
    std::uint64_t m_size;
    std::unique_ptr<std::uint8_t[]> m_buffer; // left uninitialised: it is read into
    std::size_t m_capacity;
    std::uint64_t m_start = 0; // file offset of m_buffer[0]
    std::size_t m_filled = 0;  // bytes valid in m_buffer
    int m_error = 0;
};

} // namespace trackfuse::cmd
