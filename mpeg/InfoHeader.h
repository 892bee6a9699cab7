#pragma once

#include "mpeg/FrameHeader.h"
#include "mpeg/SeekPoints.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace trackfuse::mpeg {

// The tag LAME appends to a Xing or Info header: 36 bytes.
struct LameTag
{
    std::array<std::uint8_t, 9> encoder{}; // "LAME3.100"
    std::uint8_t revisionAndMethod = 0;
    std::uint8_t lowpass = 0;
    std::uint32_t peak = 0;
    std::uint16_t radioGain = 0;
    std::uint16_t audiophileGain = 0;
    std::uint8_t flagsAndAth = 0;
    std::uint8_t bitrate = 0; // kbps, 255 for 255 or more
    int delay = 0;            // samples the encoder put before the music (12 bits)
    int padding = 0;          // samples it put after (12 bits)
    std::uint8_t misc = 0;
    std::uint8_t mp3Gain = 0;
    std::uint16_t presetAndSurround = 0;
    std::uint32_t musicLength = 0; // bytes from the header frame to the end of the audio
    std::uint16_t musicCrc = 0;
    std::uint16_t tagCrc = 0;
    bool tagCrcValid = false; // the stored tag CRC matches the frame
};

enum class InfoKind
{
    Xing, // variable bitrate
    Info, // constant bitrate
    Vbri  // Fraunhofer's
};

// A header frame's tag as found: which fields it has and what they hold.
struct InfoHeader
{
    InfoKind kind = InfoKind::Xing;
    std::size_t offset = 0;              // where "Xing", "Info" or "VBRI" starts in the frame
    std::optional<std::uint32_t> frames; // audio frames after this one
    std::optional<std::uint32_t> bytes;  // bytes from this frame's start to the audio's end
    std::optional<std::array<std::uint8_t, 100>> seekTable;
    std::optional<std::uint32_t> quality;
    std::optional<LameTag> lame;
    std::size_t lameOffset = 0;
    // VBRI only.
    std::uint16_t vbriVersion = 0;
    std::uint16_t vbriDelay = 0;
    std::uint16_t vbriQuality = 0;
    std::uint16_t vbriEntries = 0;
    std::uint16_t vbriScale = 0;
    std::uint16_t vbriEntryBytes = 0;
    std::uint16_t vbriFramesPerEntry = 0;
};

// The Xing, Info or VBRI tag of `frame` (a whole frame, header included), or nullopt.
std::optional<InfoHeader> readInfoHeader(std::span<const std::uint8_t> frame,
                                         const FrameHeader& header);

// True when `frame` carries a Xing, Info or VBRI mark where encoders put one, whether or not
// its fields can be read: such a frame holds no audio, and a damaged one is junk.
bool hasInfoMark(std::span<const std::uint8_t> frame, const FrameHeader& header);

// What a header frame is to say about the whole stream after a join.
struct StreamFacts
{
    std::uint32_t frames = 0; // audio frames after the header frame
    std::uint32_t bytes = 0;  // from the header frame's start to the end of the audio
    // Frame offsets counted from the header frame's start, audio frames only.
    const SeekPoints* points = nullptr;
    std::optional<int> padding; // for the LAME tag; kept as it is when unset
    // Whether `bytes` is all frames of one bitrate, so readers may take the duration from
    // it: a Xing or Info tag is then labelled "Info"; else "Xing", and a LAME tag that says
    // constant bitrate says unknown instead. Kept when unset.
    std::optional<bool> constant;
};

// Rewrites the tag in `frame` (found by readInfoHeader) in place to describe `facts`: the
// fields the tag has are updated, none is added, the frame keeps its size. A LAME tag gets
// the music length, the padding and its own CRC. False when `frame` holds no such tag or
// a value does not fit.
bool rewriteInfoHeader(std::span<std::uint8_t> frame, const FrameHeader& header,
                       const StreamFacts& facts);

// A new header frame for a stream of `like`'s version, sample rate and channel mode.
struct FreshHeader
{
    FrameHeader like;      // the stream's first audio frame
    bool constant = false; // every frame has the same bitrate: "Info", else "Xing"
    std::uint32_t frames = 0;
    std::uint64_t audioBytes = 0;       // the audio frames after the header frame
    const SeekPoints* points = nullptr; // counted from the first audio frame
    int delay = 0;
    int padding = 0;
    int bitrateKbps = 0; // for the LAME tag: the average or constant rate
    std::array<std::uint8_t, 9> encoder{'L', 'A', 'M', 'E', '3', '.', '1', '0', '0'};
    std::uint16_t musicCrc = 0;
};

// The whole header frame: Xing/Info fields, seek table and a LAME tag with its CRC. Empty
// when the facts do not fit (more than 4 GiB of audio).
std::vector<std::uint8_t> writeInfoFrame(const FreshHeader& fresh);

// Samples that decoders add before the music, besides the encoder's delay.
constexpr int decoderDelay = 529;

// Samples a gapless player (ffmpeg, mpg123) plays of `samples` decoded under a LAME tag that
// says `delay` and `padding`: it skips the encoder's and its own delay at the start, and at
// the end the padding less its own delay, when the padding is that long.
std::uint64_t playedSamples(std::uint64_t samples, int delay, int padding);
// Where a gapless player's output starts in the decoded samples: after both delays.
inline std::uint64_t playedStart(int delay)
{
    return std::uint64_t(delay) + decoderDelay;
}

// CRC-16 as the LAME tag uses it (polynomial 0x8005, reflected, starting at `crc`).
std::uint16_t lameCrc16(std::span<const std::uint8_t> bytes, std::uint16_t crc = 0);

} // namespace trackfuse::mpeg
