#pragma once

#include "mpeg/ByteSource.h"
#include "mpeg/FrameHeader.h"

#include <array>
#include <cstdint>
#include <optional>

namespace trackfuse::mpeg {

struct Frame
{
    std::uint64_t offset = 0; // in the source
    std::uint32_t length = 0;
    FrameHeader header;
};

// Finds the audio frames of a byte range one by one, with memory that does not grow with the
// range. Tags (ID3v2 anywhere, the trailing kinds at the end) are stepped over. A header is
// taken as a frame only when the next frame's header agrees with it (or the frame ends the
// range or meets a tag), as decoders check; anything else is junk and skipped a byte at a
// time until the stream is found again.
class FrameScanner
{
public:
    FrameScanner(ByteSource& source, std::uint64_t begin, std::uint64_t end);

    std::optional<Frame> next();

    // Bytes passed over that were neither frames nor tags.
    std::uint64_t junkBytes() const { return m_junk; }
    // Bytes of tags stepped over.
    std::uint64_t tagBytes() const { return m_tags; }
    // Where scanning stands: the end of the last frame returned, or past what was skipped.
    std::uint64_t position() const { return m_position; }
    // Where the tags that close the range start; its end when there are none.
    std::uint64_t tagsFrom() const { return m_tagsFrom; }

private:
    std::optional<Frame> frameAt(std::uint64_t offset, bool needFollower);
    std::optional<Frame> frameFrom(std::uint64_t offset, const FrameHeader& header,
                                   std::uint32_t length, bool needFollower);
    bool followerAgrees(const Frame& frame);
    std::uint32_t freeFormatLength(std::uint64_t offset, const FrameHeader& header);

    ByteSource& m_source;
    std::uint64_t m_position;
    std::uint64_t m_end;
    std::uint64_t m_tagsFrom; // where the closing tags begin
    std::optional<FrameHeader> m_stream;
    std::uint32_t m_freeLength = 0; // a free-format stream's length without padding
    // The last headers met in the stream, as read and decoded.
    struct Known
    {
        std::uint32_t word = 0;
        FrameHeader header;
        std::uint32_t length = 0; // 0: not used yet
    };
    std::array<Known, 2> m_known{};
    std::size_t m_nextKnown = 0;
    std::uint64_t m_junk = 0;
    std::uint64_t m_tags = 0;
};

} // namespace trackfuse::mpeg
