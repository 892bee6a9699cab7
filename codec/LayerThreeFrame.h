#pragma once

#include "mpeg/FrameHeader.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace trackfuse::codec {

// What a Layer III frame's side information says about the bit reservoir. `frame` is a whole
// frame, header included.
class LayerThreeFrame
{
public:
    LayerThreeFrame(std::span<const std::uint8_t> frame, const mpeg::FrameHeader& header);

    bool valid() const { return m_valid; }
    // How many bytes before this frame's main-data area its audio data starts.
    int mainDataBegin() const { return m_mainDataBegin; }
    // Bytes of audio data the frame's granules take (part2_3_length, rounded up).
    std::size_t mainDataBytes() const { return m_mainDataBytes; }
    // Where the main-data area starts: after the header, the CRC and the side information.
    std::size_t mainDataStart() const { return m_mainDataStart; }
    // Granules in the frame (2 in MPEG-1, 1 in MPEG-2 and 2.5), and the window of each
    // granule and channel: 0 long, 1 start, 2 short, 3 stop.
    int granules() const { return m_granules; }
    int blockType(int granule, int channel) const { return m_blockTypes[granule][channel]; }
    // Whether the granule, in every channel, may precede a run of short blocks (start or
    // short) or of long ones (long or stop).
    bool precedes(int granule, bool shortBlocks) const;
    // Whether `next` may follow this frame: each channel's windows go on as encoders write
    // them (long to long or start, start to short, short to short or stop, stop to long or
    // start), so that the transforms of the two overlap into one.
    bool leadsInto(const LayerThreeFrame& next) const;

private:
    std::span<const std::uint8_t> m_frame;
    mpeg::FrameHeader m_header;
    bool m_valid = false;
    int m_mainDataBegin = 0;
    std::size_t m_mainDataBytes = 0;
    std::size_t m_mainDataStart = 0;
    int m_granules = 0;
    int m_blockTypes[2][2] = {};
};

} // namespace trackfuse::codec
