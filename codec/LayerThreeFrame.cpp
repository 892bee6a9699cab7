/*
 * Parses a Layer III frame's side information once, in the constructor, and answers later
 * questions from the stored result. The bit reader goes through the fields in stream order, keeps
 * the reservoir offset, the audio data's length and the block types, and steps over the rest. A
 * frame of another layer, or one too short, stays invalid. leadsInto() and precedes() then judge
 * from the block types which granules can stand side by side.
 */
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
    // Takes each byte from its highest bit down: position 9 is in byte 1, shifted right by 6.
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

// A granule's window switching fields (22 bits whichever way the flag goes): its block type.
int readWindow(BitReader& bits)
{
    if (bits.read(1) == 0) {
        bits.skip(15 + 4 + 3); // table selects, region counts
        return 0;
    }
    const int type = static_cast<int>(bits.read(2));
    bits.skip(1 + 10 + 9); // mixed block flag, table selects, subblock gains
    return type;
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
    // The bit reader checks no bounds when reading, so the whole side information must be present
    // before it starts.
    if (frame.size() < m_mainDataStart)
        return;
    BitReader bits(frame.subspan(sideAt, sideLength));
    const int channels = header.channels();
    std::size_t dataBits = 0;
    // The widths read and skipped must add up exactly, or the fields after them are read shifted:
    // 63 bits a channel here, 59 for each granule and channel in MPEG-1.
    if (lowSampling(header)) {
        m_mainDataBegin = static_cast<int>(bits.read(8));
        bits.skip(channels == 1 ? 1 : 2);
        m_granules = 1;
        for (int ch = 0; ch < channels; ++ch) {
            dataBits += bits.read(12);
            bits.skip(9 + 8 + 9);
            m_blockTypes[0][ch] = readWindow(bits);
            bits.skip(2);
        }
    } else {
        m_mainDataBegin = static_cast<int>(bits.read(9));
        bits.skip(channels == 1 ? 5 : 3);
        // Scale factor sharing flags, four a channel; the low sampling rates have none.
        bits.skip(4 * static_cast<std::size_t>(channels));
        m_granules = 2;
        for (int granule = 0; granule < 2; ++granule) {
            for (int ch = 0; ch < channels; ++ch) {
                dataBits += bits.read(12);
                bits.skip(9 + 8 + 4);
                m_blockTypes[granule][ch] = readWindow(bits);
                bits.skip(3);
            }
        }
    }
    // The lengths are in bits and rounded up once, as a sum: 1001 bits take 126 bytes.
    m_mainDataBytes = (dataBits + 7) / 8;
    m_valid = true;
}

bool LayerThreeFrame::leadsInto(const LayerThreeFrame& next) const
{
    // Rows: a granule's block type; bits: the types that may follow it.
    constexpr unsigned allowed[4] = {0b0011, 0b0100, 0b1100, 0b0011};
    if (!m_valid || !next.m_valid || m_header.channels() != next.m_header.channels())
        return false;
    for (int ch = 0; ch < m_header.channels(); ++ch) {
        // Only the granules that touch matter: this frame's last and the next one's first. An
        // invalid frame can have no granules, which would make this index -1, hence the check
        // above.
        const int before = m_blockTypes[m_granules - 1][ch];
        const int after = next.m_blockTypes[0][ch];
        // Short (2) to long (0) tests bit 0 of 0b1100 and fails; short to stop (3) tests bit 3 and
        // passes.
        if (!(allowed[before] >> after & 1u))
            return false;
    }
    return true;
}

// One channel with an unsuitable type is enough to refuse. The granule must be below granules(),
// as it is used as an index unchecked.
bool LayerThreeFrame::precedes(int granule, bool shortBlocks) const
{
    for (int ch = 0; ch < m_header.channels(); ++ch) {
        const int type = m_blockTypes[granule][ch];
        if (shortBlocks ? type != 1 && type != 2 : type != 0 && type != 3)
            return false;
    }
    return true;
}

} // namespace trackfuse::codec
