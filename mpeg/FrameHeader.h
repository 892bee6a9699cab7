#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace trackfuse::mpeg {

enum class Version
{
    Mpeg1,
    Mpeg2,
    Mpeg25
};

enum class ChannelMode
{
    Stereo,
    JointStereo,
    DualChannel,
    Mono
};

// The four bytes that start every MPEG audio frame, decoded.
struct FrameHeader
{
    Version version = Version::Mpeg1;
    int layer = 3;          // 1, 2 or 3
    bool crc = false;       // a 16-bit CRC follows the header
    int bitrateKbps = 0;    // 0: free format
    int sampleRate = 44100; // Hz
    bool padding = false;   // one slot more
    bool privateBit = false;
    ChannelMode mode = ChannelMode::Stereo;
    int modeExtension = 0;
    bool copyright = false;
    bool original = false;
    int emphasis = 0;

    int channels() const { return mode == ChannelMode::Mono ? 1 : 2; }
    bool freeFormat() const { return bitrateKbps == 0; }
    int samplesPerFrame() const;
    // Frame length in bytes, header included; 0 for free format, whose length only the
    // distance to the next frame tells.
    std::uint32_t length() const;
    // Bytes in one slot, what padding adds: 4 in Layer I, else 1.
    std::uint32_t slotBytes() const { return layer == 1 ? 4 : 1; }
    // Bytes of Layer III side information (after the header and the CRC).
    int sideInfoLength() const;
};

// Parses the first four bytes; nullopt when they are no valid frame header (no sync, a
// reserved version, layer, bitrate or sample rate, or the reserved emphasis).
std::optional<FrameHeader> parseFrameHeader(std::span<const std::uint8_t> bytes);

// The header's four bytes.
std::uint32_t encodeFrameHeader(const FrameHeader& header);

// The kbps of bitrate index `index` (1..14) for this header's version and layer.
int bitrateForIndex(const FrameHeader& header, int index);
// The bitrate index (1..14) of `kbps` for this header's version and layer; 0 when none.
int bitrateIndex(const FrameHeader& header, int kbps);

// True when a decoder would take `next` as the same stream as `first`: the fields that
// cannot change inside one stream agree (version, layer, sample rate, channel count), and
// free format stays free format.
bool sameStream(const FrameHeader& first, const FrameHeader& next);

// The stream's format in words: "MPEG-1 Layer III, 44.1 kHz, stereo".
std::string formatText(const FrameHeader& header);

} // namespace trackfuse::mpeg
