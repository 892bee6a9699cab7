#include "codec/LayerThreeFrame.h"

#include <algorithm>

namespace trackfuse::codec {

namespace {

class BitReader
{
public:
    explicit BitReader(std::span<const std::uint8_t> bytes)
        : m_bytes(bytes)
    {
    }
    bool has(std::size_t bits) const { return m_position + bits <= m_bytes.size() * 8; }
    std::uint32_t read(int bits)
    {
        std::uint32_t value = 0;
        for (int i = 0; i < bits; ++i, ++m_position)
            value = (value << 1) | ((m_bytes[m_position / 8] >> (7 - m_position % 8)) & 1u);
        return value;
    }
    void skip(std::size_t bits) { m_position += bits; }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_position = 0;
};

bool lowSampling(const mpeg::FrameHeader& header)
{
    return header.version != mpeg::Version::Mpeg1;
}

} // namespace

LayerThreeFrame::LayerThreeFrame(std::span<const std::uint8_t> frame,
                                 const mpeg::FrameHeader& header)
    : m_frame(frame)
    , m_header(header)
{
    if (header.layer != 3)
        return;
    const std::size_t sideAt = header.crc ? 6 : 4;
    const auto sideLength = static_cast<std::size_t>(header.sideInfoLength());
    m_mainDataStart = sideAt + sideLength;
    if (frame.size() < m_mainDataStart)
        return;
    BitReader bits(frame.subspan(sideAt, sideLength));
    const int channels = header.channels();
    std::size_t dataBits = 0;
    if (lowSampling(header)) {
        m_mainDataBegin = static_cast<int>(bits.read(8));
        bits.skip(channels == 1 ? 1 : 2);
        for (int ch = 0; ch < channels; ++ch) {
            dataBits += bits.read(12);
            bits.skip(51);
        }
    } else {
        m_mainDataBegin = static_cast<int>(bits.read(9));
        bits.skip(channels == 1 ? 5 : 3);
        bits.skip(4 * static_cast<std::size_t>(channels));
        for (int granule = 0; granule < 2; ++granule) {
            for (int ch = 0; ch < channels; ++ch) {
                dataBits += bits.read(12);
                bits.skip(47);
            }
        }
    }
    m_mainDataBytes = (dataBits + 7) / 8;
    m_valid = true;
}

std::vector<std::uint8_t>
LayerThreeFrame::withCarriedBytes(std::span<const std::uint8_t> carried) const
{
    if (!m_valid || m_header.crc || m_mainDataBegin != 0 ||
        m_frame.size() < m_mainDataStart + m_mainDataBytes)
        return {};
    const std::size_t needed = m_mainDataStart + m_mainDataBytes + carried.size();
    mpeg::FrameHeader header = m_header;
    header.padding = false;
    for (int index = std::max(1, mpeg::bitrateIndex(m_header, m_header.bitrateKbps)); index <= 14;
         ++index) {
        header.bitrateKbps = mpeg::bitrateForIndex(header, index);
        const std::size_t length = header.length();
        if (length < needed)
            continue;
        std::vector<std::uint8_t> frame(length, 0);
        const std::uint32_t word = mpeg::encodeFrameHeader(header);
        frame[0] = static_cast<std::uint8_t>(word >> 24);
        frame[1] = static_cast<std::uint8_t>(word >> 16);
        frame[2] = static_cast<std::uint8_t>(word >> 8);
        frame[3] = static_cast<std::uint8_t>(word);
        std::copy_n(m_frame.begin() + 4, m_mainDataStart - 4 + m_mainDataBytes, frame.begin() + 4);
        std::copy(carried.begin(), carried.end(), frame.end() - carried.size());
        return frame;
    }
    return {};
}

} // namespace trackfuse::codec
