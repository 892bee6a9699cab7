#pragma once

#include "mpeg/FrameHeader.h"

#include <cstdint>
#include <span>
#include <vector>

namespace trackfuse::codec {

// Lays out new Layer III frames, each of which holds all of its own audio data, so that the
// bytes a kept frame after them reaches back for (`carried`, from its bit reservoir) end
// exactly where the new frames end. Each frame's data is moved as far back as
// `main_data_begin` allows (511 bytes in MPEG-1, 255 in MPEG-2 and 2.5), which frees the end
// of the last frames for the carried bytes: they may then span several frames.
class ReservoirLayout
{
public:
    // `frames`: whole frames, header included, without CRC, all with main_data_begin 0.
    // `constant`: every frame is written at `format`'s bitrate (a CBR stream stays CBR);
    // otherwise each keeps the bitrate it has, raised from the last frame back where more room
    // is needed. Empty when the frames cannot hold their data and the carried bytes.
    static std::vector<std::uint8_t> lay(const std::vector<std::vector<std::uint8_t>>& frames,
                                         std::span<const std::uint8_t> carried,
                                         const mpeg::FrameHeader& format, bool constant);
};

} // namespace trackfuse::codec
