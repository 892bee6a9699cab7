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

    // A frame whose data is all its own (main_data_begin 0) made again at the smallest bitrate
    // that holds its data and then `carried` at the very end of its main-data area, where the
    // frame after it can reach them. Empty when no bitrate is large enough, or the frame has
    // a CRC or leans on the reservoir.
    std::vector<std::uint8_t> withCarriedBytes(std::span<const std::uint8_t> carried) const;

private:
    std::span<const std::uint8_t> m_frame;
    mpeg::FrameHeader m_header;
    bool m_valid = false;
    int m_mainDataBegin = 0;
    std::size_t m_mainDataBytes = 0;
    std::size_t m_mainDataStart = 0;
};

} // namespace trackfuse::codec
