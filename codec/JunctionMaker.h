#pragma once

#include "codec/Mp3Encoder.h"
#include "mpeg/FrameHeader.h"

#include <cstdint>
#include <vector>

namespace trackfuse::codec {

// Consecutive frames of one entry, as they stand in its file.
struct FrameRun
{
    std::vector<std::vector<std::uint8_t>> frames;
    std::int64_t first = 0;  // the entry's number of frames.front()
    std::int64_t offset = 0; // output frame of the entry's frame 0
};

// An entry too short to keep a frame: all its frames, and where its music lies in their
// decoded samples.
struct MiddleEntry
{
    FrameRun run;
    std::int64_t musicFrom = 0; // its encoder's delay and the decoder's
    std::int64_t music = 0;
};

// One junction to make again (positions as JunctionPlanner gives them).
struct JunctionRequest
{
    mpeg::FrameHeader format; // the output's stream
    EncoderSettings encoder;
    FrameRun earlier;                // the earlier entry's frames up to its last
    FrameRun later;                  // the later entry's frames from its first
    std::vector<MiddleEntry> middle; // entries between them, played whole inside the stretch
    std::int64_t newFrom = 0;        // first output frame made again, as planned
    std::int64_t newFromAtLeast = 0; // after the earlier entry's first frame kept
    std::int64_t keepFrom = 0;       // the later entry's first frame kept, at least
    std::int64_t earlierEnd = 0;     // where the earlier entry's music ends in the output
    std::int64_t laterStart = 0;     // where the later entry's music starts
};

struct Junction
{
    std::vector<std::uint8_t> bytes; // the new frames, one after another
    std::int64_t frames = 0;
    std::int64_t newFrom = 0;  // output frame of the first of them
    std::int64_t keepFrom = 0; // the later entry's first frame kept after them
    std::int64_t spliceAt = 0; // where `shift` samples were taken out (< 0: played twice)
    std::int64_t shift = 0;
};

// Makes the frames that replace a junction: decodes the frames on both sides, joins the
// earlier entry's music to the later one's (fitted to the frame grid at the best-matching
// place), and encodes that stretch on the output's grid without the bit reservoir and in long
// blocks only, with the cut moved where the kept neighbours' windows allow long blocks beside
// them. The bytes that the later entry's first kept frame reaches back for are carried at the
// end of the new frames (ReservoirLayout). False when it cannot be done; the junction is then
// joined as it stands.
class JunctionMaker
{
public:
    // Frames the earlier side needs before the first one made again, and frames after the
    // planned last one that the later side needs.
    static constexpr std::int64_t earlierFrames = 20;
    static constexpr std::int64_t laterExtra = 20;

    static bool make(const JunctionRequest& request, Junction& junction);
};

} // namespace trackfuse::codec
