#include "mpeg/FrameScanner.h"

#include "mpeg/Tags.h"

#include <algorithm>

namespace trackfuse::mpeg {

namespace {

// Longer than any free-format frame a decoder accepts (640 kbps at 32 kHz is 2880 bytes).
constexpr std::uint32_t longestFreeFrame = 8192;
// Frames that must agree before a stream is taken to start.
constexpr int framesToAgree = 4;
// Stray bytes passed over between those frames: decoders resync across them, and a damaged
// file may have them after every few frames. No more than a frame header's size, so a header
// further on still does not confirm a frame, and frames agree by accident no more often than
// four in a row do.
constexpr std::uint32_t strayBytes = 4;

bool mayStartSomething(std::uint8_t byte)
{
    // A frame (0xFF) or a tag: ID3, TAG, APETAGEX, LYRICSBEGIN.
    return byte == 0xFF || byte == 'I' || byte == 'T' || byte == 'A' || byte == 'L';
}

} // namespace

FrameScanner::FrameScanner(ByteSource& source, std::uint64_t begin, std::uint64_t end)
    : m_source(source)
    , m_position(begin)
    , m_end(end)
    , m_tagsFrom(trailingTagsStart(source, begin, end))
{
    m_tags = m_end - m_tagsFrom;
}

std::uint32_t FrameScanner::freeFormatLength(std::uint64_t offset, const FrameHeader& header)
{
    if (m_freeLength)
        return m_freeLength + (header.padding ? header.slotBytes() : 0);
    // The first free-format frame's length is the distance to the next header of its stream.
    const std::uint64_t limit = std::min<std::uint64_t>(m_tagsFrom, offset + longestFreeFrame);
    const auto bytes = m_source.bytesAt(offset, std::size_t(limit - offset));
    for (std::size_t at = 4 + std::size_t(header.sideInfoLength()); at + 4 <= bytes.size(); ++at) {
        if (bytes[at] != 0xFF)
            continue;
        const auto next = parseFrameHeader(bytes.subspan(at, 4));
        if (next && sameStream(header, *next)) {
            const std::uint32_t padding = header.padding ? header.slotBytes() : 0;
            m_freeLength = std::uint32_t(at) - padding;
            return std::uint32_t(at);
        }
    }
    return 0;
}

std::optional<std::uint64_t> FrameScanner::strayHeader(std::uint64_t from,
                                                       const FrameHeader& stream)
{
    const std::uint64_t limit = std::min<std::uint64_t>(m_tagsFrom, from + strayBytes + 4);
    if (limit <= from + 4)
        return std::nullopt;
    const auto bytes = m_source.bytesAt(from, std::size_t(limit - from));
    for (std::size_t at = 1; at + 4 <= bytes.size(); ++at) {
        if (bytes[at] != 0xFF)
            continue;
        const auto header = parseFrameHeader(bytes.subspan(at, 4));
        if (header && sameStream(stream, *header))
            return from + at;
    }
    return std::nullopt;
}

bool FrameScanner::followersAgree(const Frame& frame, int count)
{
    Frame at = frame;
    for (int i = 0; i < count; ++i) {
        std::uint64_t next = at.offset + at.length;
        if (next == m_tagsFrom)
            return true;
        auto header = parseFrameHeader(m_source.bytesAt(next, 4));
        if (!header && tagLengthAt(m_source, next, m_tagsFrom) > 0)
            return true;
        // A few stray bytes may lie between frames, or after the last: decoders pass over them.
        // The frame after them must agree all the same.
        if (!header) {
            if (m_tagsFrom - next <= strayBytes)
                return true;
            if (const auto stray = strayHeader(next, frame.header)) {
                next = *stray;
                header = parseFrameHeader(m_source.bytesAt(next, 4));
            }
        }
        if (!header || !sameStream(frame.header, *header))
            return false;
        std::uint32_t length = header->length();
        if (header->freeFormat()) {
            const std::uint32_t base = at.length - (at.header.padding ? at.header.slotBytes() : 0);
            length = base + (header->padding ? header->slotBytes() : 0);
        }
        if (length < 4 || next + length > m_tagsFrom)
            return false;
        at = Frame{next, length, *header};
    }
    return true;
}

void FrameScanner::noteOtherStream(std::uint64_t offset, const FrameHeader& header)
{
    // Four whole frames in a row of another stream are not junk: the file changes its format.
    // Nothing short of that counts, neither the range's end nor stray bytes.
    Frame at{offset, header.length(), header};
    for (int agreeing = 1;; ++agreeing) {
        if (at.header.freeFormat() || at.length < 4 || at.offset + at.length > m_tagsFrom)
            return;
        if (agreeing == framesToAgree) {
            m_otherStream = Frame{offset, header.length(), header};
            return;
        }
        const std::uint64_t next = at.offset + at.length;
        const auto following = parseFrameHeader(m_source.bytesAt(next, 4));
        if (!following || !sameStream(header, *following))
            return;
        at = Frame{next, following->length(), *following};
    }
}

std::optional<Frame> FrameScanner::frameAt(std::uint64_t offset, bool needFollower)
{
    const auto bytes = m_source.bytesAt(offset, 4);
    if (bytes.size() < 4 || bytes[0] != 0xFF)
        return std::nullopt;
    // Most frames repeat one of the last two headers (a constant stream alternates padding),
    // so those are not decoded again.
    const std::uint32_t word = std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 |
                               std::uint32_t(bytes[2]) << 8 | bytes[3];
    for (const Known& known : m_known) {
        if (known.length && known.word == word)
            return frameFrom(offset, known.header, known.length, needFollower);
    }
    const auto header = parseFrameHeader(bytes);
    if (header && m_stream && !sameStream(*m_stream, *header)) {
        if (!m_otherStream)
            noteOtherStream(offset, *header);
        return std::nullopt;
    }
    if (!header)
        return std::nullopt;
    std::uint32_t length = header->length();
    if (header->freeFormat()) {
        length = freeFormatLength(offset, *header);
    } else if (m_stream) {
        m_known[m_nextKnown] = {word, *header, length};
        m_nextKnown = (m_nextKnown + 1) % m_known.size();
    }
    return frameFrom(offset, *header, length, needFollower);
}

std::optional<Frame> FrameScanner::frameFrom(std::uint64_t offset, const FrameHeader& header,
                                             std::uint32_t length, bool needFollower)
{
    if (length < 4 || offset + length > m_tagsFrom)
        return std::nullopt;
    Frame frame{offset, length, header};
    // Where the stream is first found, several frames in a row must agree, as decoders check:
    // one agreeing neighbour turns up by chance in a few kilobytes of samples or noise. Inside a
    // stream already found, its fields narrow the chance and one neighbour is enough.
    if (needFollower && !followersAgree(frame, m_stream ? 1 : framesToAgree - 1))
        return std::nullopt;
    return frame;
}

std::optional<Frame> FrameScanner::next()
{
    bool synced = m_stream.has_value();
    while (m_position < m_tagsFrom) {
        if (auto frame = frameAt(m_position, !synced)) {
            if (!m_stream)
                m_stream = frame->header;
            m_position += frame->length;
            return frame;
        }
        if (const std::uint64_t tag = tagLengthAt(m_source, m_position, m_tagsFrom)) {
            m_tags += tag;
            m_position += tag;
            continue;
        }
        // Lost: skip to the next byte that could start a frame or a tag.
        synced = false;
        std::uint64_t skipped = 1;
        for (;;) {
            const std::uint64_t from = m_position + skipped;
            if (from >= m_tagsFrom)
                break;
            const auto bytes = m_source.bytesAt(
                from, std::size_t(std::min<std::uint64_t>(4096, m_tagsFrom - from)));
            const auto found = std::find_if(bytes.begin(), bytes.end(), mayStartSomething);
            skipped += std::uint64_t(found - bytes.begin());
            if (found != bytes.end() || bytes.empty())
                break;
        }
        skipped = std::min(skipped, m_tagsFrom - m_position);
        m_junk += skipped;
        m_position += skipped;
    }
    m_position = m_end;
    return std::nullopt;
}

} // namespace trackfuse::mpeg
