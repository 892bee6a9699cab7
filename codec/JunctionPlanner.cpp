/*
 * Walks a join's entries in order and puts each on the output's frame grid. place() works from a
 * running target, which it and absorb() push on by each entry's music, and trims the frames kept
 * on both sides of a seamless junction. The first place() sets the origin, so absorb() comes after
 * one.
 */
#include "codec/JunctionPlanner.h"

namespace trackfuse::codec {

namespace {

// Division in C++ rounds toward zero; this rounds down below zero too: -1 over 1152 gives -1, not
// 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

std::int64_t ceilDiv(std::int64_t a, std::int64_t b)
{
    return -floorDiv(-a, b);
}

} // namespace

bool JunctionPlanner::place(const EntryTiming& entry, bool seamless)
{
    const std::int64_t start = entry.delay + decoderDelay;
    const std::int64_t music = entry.music(static_cast<int>(m_n));
    Placement next;
    if (!m_any || !seamless) {
        // Frames joined as they stand: the music starts where its own frames put it, and
        // the entries after are placed against that.
        next.offset = m_any ? m_last.offset + m_lastFrames : 0;
        next.musicStart = next.offset * m_n + start;
        next.error = 0;
    } else {
        // Rounds to the nearest frame: with 1152 samples a frame, target 114729 and start 1105
        // give frame 99, so the music starts at 115153, 424 late.
        next.offset = floorDiv(m_target - start + m_n / 2, m_n);
        next.musicStart = next.offset * m_n + start;
        next.error = next.musicStart - m_target;
        const std::int64_t keepUntil = floorDiv(m_last.musicEnd - margin, m_n) - m_last.offset;
        const std::int64_t keepFrom = ceilDiv(next.musicStart + margin, m_n) - next.offset;
        if (keepUntil <= m_last.keepFrom || keepFrom >= entry.frames)
            return false;
        // No member is written before this point, so a refused entry can be placed again.
        m_last.keepUntil = keepUntil;
        next.keepFrom = keepFrom;
    }
    next.musicEnd = next.musicStart + music;
    next.keepUntil = entry.frames;
    if (m_any && !seamless)
        m_last.keepUntil = m_lastFrames;
    m_previous = m_last;
    m_last = next;
    m_lastFrames = entry.frames;
    // Taking the error back out keeps the rounding from adding up from entry to entry.
    m_target = next.musicStart - next.error + music;
    m_any = true;
    return true;
}

std::int64_t JunctionPlanner::absorb(const EntryTiming& entry)
{
    const std::int64_t start = m_target;
    m_target += entry.music(static_cast<int>(m_n));
    return start;
}

} // namespace trackfuse::codec
