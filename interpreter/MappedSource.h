#pragma once

#include "mpeg/ByteSource.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace trackfuse::cmd {

// A file read through a sliding memory mapping: the frame scanner touches every frame's
// header, and a mapping lets it do so without copying the audio. Only one window is mapped at
// a time, so memory stays bounded however long the file is.
class MappedSource : public mpeg::ByteSource
{
public:
    MappedSource(int fd, std::uint64_t size);
    ~MappedSource() override;
    MappedSource(const MappedSource&) = delete;
    MappedSource& operator=(const MappedSource&) = delete;

    // A window that cannot be mapped gives no bytes and sets error().
    std::span<const std::uint8_t> bytesAt(std::uint64_t offset, std::size_t count) override;
    int error() const { return m_error; }

private:
    void unmap();

    int m_fd;
    std::uint64_t m_size;
    const std::uint8_t* m_window = nullptr;
    std::uint64_t m_windowStart = 0;
    std::size_t m_windowLength = 0;
    int m_error = 0;
};

} // namespace trackfuse::cmd
