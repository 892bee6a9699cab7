#pragma once

#include <cstdint>

namespace trackfuse::codec {

// How one entry's frames play: `frames` frames of `samplesPerFrame`, of which the first
// `delay` and the last `padding` samples are the encoder's, not the music.
struct EntryTiming
{
    std::int64_t frames = 0;
    int delay = 0;
    int padding = 0;

    std::int64_t music(int samplesPerFrame) const
    {
        return frames * samplesPerFrame - delay - padding;
    }
};

// Where each entry of a seamless join goes on the output's frame grid. Sample positions are
// the decoder's raw output, counted from the output's first audio frame; a decoder's own
// delay (529 samples) is inside them. Each entry's music is placed within half a frame of
// where it lies when all the entries' music plays back to back (the uncut recording), and a
// junction re-encodes the frames from a little before the earlier entry's music ends to a
// little after the later one's begins.
class JunctionPlanner
{
public:
    // Samples every decoder puts before a stream's first sample.
    static constexpr int decoderDelay = 529;
    // Samples kept clear of the music's end and start by the frames kept on either side, so
    // that the frames kept overlap only music with the new ones, and the splice fits between.
    static constexpr int margin = 1728;

    explicit JunctionPlanner(int samplesPerFrame)
        : m_n(samplesPerFrame)
    {
    }

    struct Placement
    {
        std::int64_t offset = 0;     // output frame of the entry's frame 0
        std::int64_t musicStart = 0; // where its music starts in the output
        std::int64_t musicEnd = 0;
        std::int64_t error = 0;     // musicStart less its place in the uncut recording
        std::int64_t keepFrom = 0;  // its first frame kept
        std::int64_t keepUntil = 0; // one past its last frame kept
    };

    // Places the next entry. `seamless`: its junction with the entry before is made again
    // (false for the first entry, and where the frames are joined as they stand). Returns
    // false, placing nothing, when the junction cannot be made seamless (an entry too short
    // for it); place it again with `seamless` false then.
    bool place(const EntryTiming& entry, bool seamless);

    // An entry too short to keep a frame of its own clear of both its junctions: none of its
    // frames are kept, its music is played inside the stretch made again between the entries
    // around it, exactly where it belongs. The next entry placed seamlessly joins the last one
    // placed across it. Returns where its music starts (after a place).
    std::int64_t absorb(const EntryTiming& entry);

    // The entry placed last, and the one before it (valid after two places).
    Placement& last() { return m_last; }
    Placement& previous() { return m_previous; }
    // Output frames so far: up to the last entry's last frame.
    std::int64_t outputFrames() const { return m_last.offset + m_lastFrames; }
    int samplesPerFrame() const { return m_n; }

private:
    std::int64_t m_n;
    bool m_any = false;
    std::int64_t m_target = 0; // where the next entry's music belongs
    std::int64_t m_lastFrames = 0;
    Placement m_last;
    Placement m_previous;
};

} // namespace trackfuse::codec
