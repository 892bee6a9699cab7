#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace trackfuse::mpeg {

// Random access to a run of bytes, so the scanner can read a file, a mapping or a buffer.
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    // Up to `count` bytes from `offset`; fewer only at the end. The view stays valid until the
    // next call.
    virtual std::span<const std::uint8_t> bytesAt(std::uint64_t offset, std::size_t count) = 0;
};

// Bytes already in memory.
class MemorySource : public ByteSource
{
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes)
        : m_bytes(bytes)
    {
    }
    std::span<const std::uint8_t> bytesAt(std::uint64_t offset, std::size_t count) override
    {
        if (offset >= m_bytes.size())
            return {};
        return m_bytes.subspan(offset, std::min<std::uint64_t>(count, m_bytes.size() - offset));
    }

private:
    std::span<const std::uint8_t> m_bytes;
};

} // namespace trackfuse::mpeg
