#include "mpeg/SeekPoints.h"

#include <algorithm>

namespace trackfuse::mpeg {

SeekPoints::SeekPoints(std::size_t capacity)
    : m_capacity(std::max<std::size_t>(capacity, 2))
{
    m_offsets.reserve(m_capacity);
}

void SeekPoints::add(std::uint64_t offset)
{
    // The stride is a power of two.
    if ((m_count & (m_stride - 1)) == 0) {
        if (m_offsets.size() == m_capacity) {
            // Keep every other point: those at multiples of the doubled stride.
            for (std::size_t i = 0; 2 * i < m_offsets.size(); ++i)
                m_offsets[i] = m_offsets[2 * i];
            m_offsets.resize((m_offsets.size() + 1) / 2);
            m_stride *= 2;
        }
        if ((m_count & (m_stride - 1)) == 0)
            m_offsets.push_back(offset);
    }
    ++m_count;
}

void SeekPoints::clear()
{
    m_offsets.clear();
    m_stride = 1;
    m_count = 0;
}

std::uint64_t SeekPoints::offsetBefore(std::uint64_t index) const
{
    return m_offsets[std::min<std::uint64_t>(index / m_stride, m_offsets.size() - 1)];
}

std::array<std::uint8_t, 100> xingSeekTable(const SeekPoints& points, std::uint64_t shift,
                                            std::uint64_t totalBytes)
{
    std::array<std::uint8_t, 100> table{};
    if (points.count() == 0 || totalBytes == 0)
        return table;
    // Entry 0 stays 0: playing from the start means reading from the header frame, as
    // encoders write it.
    for (std::size_t i = 1; i < table.size(); ++i) {
        const std::uint64_t frame = i * points.count() / 100;
        const std::uint64_t at = points.offsetBefore(frame) + shift;
        table[i] = std::uint8_t(std::min<std::uint64_t>(255, at * 256 / totalBytes));
    }
    return table;
}

} // namespace trackfuse::mpeg
