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
// range. Tags (ID3v2 anywhere, the trailing kinds at the end) are stepped over; one that claims
// more bytes than the range holds is not a tag. The stream is taken to start where four frames
// agree (or fewer that end the range or meet a tag), as decoders check; after junk inside it,
// where the next frame agrees. A few stray bytes between those frames, or before the range's
// end, are passed over as decoders pass over them. Anything else is
// junk and skipped a byte at a time until the stream is found again.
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
    // The first run of four frames of another stream met after the stream was found: a file
    // whose sample rate or format changes inside it. Its frames are passed over as junk.
    const std::optional<Frame>& otherStream() const { return m_otherStream; }
    // Where the tags that close the range start; its end when there are none.
    std::uint64_t tagsFrom() const { return m_tagsFrom; }

private:
    std::optional<Frame> frameAt(std::uint64_t offset, bool needFollower);
    std::optional<Frame> frameFrom(std::uint64_t offset, const FrameHeader& header,
                                   std::uint32_t length, bool needFollower);
    // The `count` frames after `frame` agree with it, or the range or a tag comes first.
    bool followersAgree(const Frame& frame, int count);
    // Remembers a header of another stream at `offset` that starts four frames in a row.
    void noteOtherStream(std::uint64_t offset, const FrameHeader& header);
    // A header of `stream` a few stray bytes after `from`, before the closing tags.
    std::optional<std::uint64_t> strayHeader(std::uint64_t from, const FrameHeader& stream);
    std::uint32_t freeFormatLength(std::uint64_t offset, const FrameHeader& header);

    ByteSource& m_source;
    std::uint64_t m_position;
    std::uint64_t m_end;
    std::uint64_t m_tagsFrom; // where the closing tags begin
    std::optional<FrameHeader> m_stream;
    std::optional<Frame> m_otherStream;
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
