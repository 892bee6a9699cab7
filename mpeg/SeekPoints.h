#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace trackfuse::mpeg {

// The byte offsets of a stream's frames, kept at a stride that doubles whenever the store is
// full, so memory stays fixed however long the stream is while any frame's offset is known
// to within `count() / capacity` frames.
class SeekPoints
{
public:
    explicit SeekPoints(std::size_t capacity = 4096);

    // The next frame starts at `offset`.
    void add(std::uint64_t offset);
    void clear();

    std::uint64_t count() const { return m_count; }
    std::uint64_t stride() const { return m_stride; }
    // The offset of the nearest kept frame at or before frame `index` (< count()).
    std::uint64_t offsetBefore(std::uint64_t index) const;
    // The offset of frame `index`, which must be a multiple of stride().
    std::uint64_t offsetOf(std::uint64_t index) const { return m_offsets[index / m_stride]; }

private:
    std::vector<std::uint64_t> m_offsets;
    std::size_t m_capacity;
    std::uint64_t m_stride = 1;
    std::uint64_t m_count = 0;
};

// The 100-entry table of a Xing header: entry i is the byte position of the audio frame at i%
// of the stream, as a fraction of `totalBytes` in 256ths; entry 0 is 0, the header frame.
// `points` holds the audio frames' offsets; each is taken plus `shift`.
std::array<std::uint8_t, 100> xingSeekTable(const SeekPoints& points, std::uint64_t shift,
                                            std::uint64_t totalBytes);

} // namespace trackfuse::mpeg
