#pragma once

#include "mpeg/ByteSource.h"
#include "mpeg/FrameHeader.h"
#include "mpeg/FrameScanner.h"
#include "mpeg/InfoHeader.h"
#include "mpeg/SeekPoints.h"

#include <cstdint>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

namespace trackfuse::cmd {

// Follows the sources joined into one output and, when the first begins with a Xing, Info or
// VBRI header frame, makes that frame describe the whole output: frames, bytes, seek table
// and, in a LAME tag, the last source's end padding, the music length and the tag's CRC. The
// first source's ID3v2 TLEN, which some readers believe before the header, then says the
// join's played length, or goes (tagPatch). Everything else stays the plain join. A source that is
// not MPEG audio where its audio should start, a change of stream, or one that cannot be read as a
// file leaves the output as joined. A source whose own Xing or Info header agrees with its size is
// taken at its header's word; the frames of any other are read, beside the copy and on a thread of
// their own when the source is large.
class HeaderMend
{
public:
    HeaderMend() = default;
    ~HeaderMend() = default; // a running read is stopped and waited for (m_reader is last)
    HeaderMend(const HeaderMend&) = delete;
    HeaderMend& operator=(const HeaderMend&) = delete;

    // Before `size` bytes of the source `fd` are joined at `outputOffset`.
    void entryStarting(int fd, std::uint64_t size, std::uint64_t outputOffset);
    // After they are: waits for the reading to end.
    void entryDone();
    // A source that cannot be read as a file was joined.
    void giveUp();
    // The output is being written again from its start.
    void restart();

    struct Patch
    {
        std::uint64_t offset = 0;
        std::vector<std::uint8_t> bytes;
    };
    // The rewritten header frame and where it goes, or nullopt when the output stays as
    // joined. Call when no reading runs.
    std::optional<Patch> patch() const;
    // The first source's ID3v2 tag with its TLEN frame saying the join's played length, or
    // taken out where the number does not fit; the tag keeps its size. nullopt when the
    // header is not mended or the tag has no TLEN to change. Call when no reading runs.
    std::optional<Patch> tagPatch() const;

private:
    enum class State
    {
        Waiting, // no source yet
        Mending,
        Off
    };

    // Reads the source's start: its first frame and, for the first source, the header frame
    // to rewrite. Returns where the frames still to be counted start, or nullopt when none
    // are (the source was counted from its own header, or the mend is off).
    std::optional<std::uint64_t> startEntry(mpeg::ByteSource& source, std::uint64_t size,
                                            std::uint64_t outputOffset);
    bool countFromOwnHeader(mpeg::ByteSource& source, const mpeg::Frame& frame,
                            const mpeg::InfoHeader& info, std::uint64_t tagsFrom,
                            std::uint64_t outputOffset, bool first);
    void scan(std::stop_token stop, int fd, std::uint64_t size, std::uint64_t from,
              std::uint64_t outputOffset);
    void scanFrames(std::stop_token stop, mpeg::ByteSource& source, std::uint64_t from,
                    std::uint64_t size, std::uint64_t outputOffset);
    void countBitrate(int kbps);

    State m_state = State::Waiting;
    std::vector<std::uint8_t> m_tag; // the first source's ID3v2 tag as it was
    std::uint64_t m_tagAt = 0;
    std::vector<std::uint8_t> m_frame; // the first source's header frame as it was
    std::uint64_t m_frameAt = 0;
    mpeg::FrameHeader m_header;
    std::uint64_t m_frames = 0; // audio frames after the header frame
    std::uint64_t m_audioEnd = 0;
    std::uint64_t m_frameBytes = 0; // of the audio frames
    int m_bitrate = -1;             // of the audio frames while they agree; 0 once they differ
    int m_lastPadding = 0;
    std::size_t m_entries = 0;
    mpeg::SeekPoints m_points;
    // Last, so it is stopped and joined before the state it writes goes.
    std::jthread m_reader;
};

} // namespace trackfuse::cmd
