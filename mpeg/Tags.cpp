#include "mpeg/Tags.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

namespace trackfuse::mpeg {

namespace {

constexpr std::size_t id3v1Length = 128;
constexpr std::size_t extendedId3v1Length = 227;
constexpr std::size_t apeFooterLength = 32;
constexpr std::uint64_t lyrics3v1Longest = 5100 + 11 + 9;
constexpr std::uint64_t lyrics3v2Longest = 999999 + 15;

bool startsWith(std::span<const std::uint8_t> bytes, std::string_view text)
{
    return bytes.size() >= text.size() && std::memcmp(bytes.data(), text.data(), text.size()) == 0;
}

bool textAt(ByteSource& source, std::uint64_t offset, std::string_view text)
{
    return startsWith(source.bytesAt(offset, text.size()), text);
}

std::uint32_t littleEndian32(std::span<const std::uint8_t> bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

// The APEv2 footer or header at `offset`: the whole tag's length counted from its first item
// (size field), and whether a header precedes the items.
struct ApeBlock
{
    std::uint32_t size = 0;
    bool hasHeader = false;
    bool isHeader = false;
};

std::optional<ApeBlock> apeBlockAt(ByteSource& source, std::uint64_t offset)
{
    const auto bytes = source.bytesAt(offset, apeFooterLength);
    if (bytes.size() < apeFooterLength || !startsWith(bytes, "APETAGEX"))
        return std::nullopt;
    const std::uint32_t flags = littleEndian32(bytes.subspan(20, 4));
    return ApeBlock{littleEndian32(bytes.subspan(12, 4)), (flags & 0x80000000u) != 0,
                    (flags & 0x20000000u) != 0};
}

// Where `text` next occurs in [from, limit), or `limit` when it does not.
std::uint64_t findText(ByteSource& source, std::uint64_t from, std::uint64_t limit,
                       std::string_view text)
{
    constexpr std::size_t chunk = 65536;
    while (from + text.size() <= limit) {
        const std::size_t want = std::size_t(std::min<std::uint64_t>(chunk, limit - from));
        const auto bytes = source.bytesAt(from, want);
        if (bytes.size() < text.size())
            break;
        const auto* begin = reinterpret_cast<const char*>(bytes.data());
        const std::string_view view(begin, bytes.size());
        const auto found = view.find(text);
        if (found != std::string_view::npos)
            return from + found;
        from += bytes.size() - text.size() + 1;
    }
    return limit;
}

// The six decimal digits before "LYRICS200": the length of the Lyrics3 v2 block before them.
std::optional<std::uint64_t> lyrics3v2Size(ByteSource& source, std::uint64_t offset)
{
    const auto digits = source.bytesAt(offset, 6);
    if (digits.size() != 6)
        return std::nullopt;
    std::uint64_t size = 0;
    for (const std::uint8_t digit : digits) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        size = size * 10 + (digit - '0');
    }
    return size;
}

std::uint64_t lyrics3Length(ByteSource& source, std::uint64_t offset, std::uint64_t end)
{
    // Version 2 ends in a six-digit length of everything before it, then "LYRICS200".
    // A block without its closing word is no tag: what follows it is looked at as usual.
    const std::uint64_t v2Limit = std::min(end, offset + lyrics3v2Longest + 9);
    const std::uint64_t v2End = findText(source, offset, v2Limit, "LYRICS200");
    if (v2End < v2Limit && v2End + 9 <= end && v2End >= offset + 6) {
        const auto size = lyrics3v2Size(source, v2End - 6);
        if (size && offset + *size + 6 == v2End)
            return v2End + 9 - offset;
    }
    const std::uint64_t v1Limit = std::min(end, offset + lyrics3v1Longest);
    const std::uint64_t v1End = findText(source, offset, v1Limit, "LYRICSEND");
    if (v1End < v1Limit && v1End + 9 <= end)
        return v1End + 9 - offset;
    return 0;
}

// An ID3v1 tag has no length of its own to check: inside a range it is one only where the end,
// a frame or another tag follows it. "APETAGEX" holds "TAG", and samples may.
bool somethingFollows(ByteSource& source, std::uint64_t at, std::uint64_t end)
{
    if (at >= end)
        return at == end;
    const auto bytes = source.bytesAt(at, 11);
    if (bytes.size() >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0)
        return true;
    for (const std::string_view word : {"ID3", "TAG", "APETAGEX", "LYRICSBEGIN"}) {
        if (startsWith(bytes, word))
            return true;
    }
    return false;
}

} // namespace

std::uint64_t id3v2Length(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 10 || !startsWith(bytes, "ID3") || bytes[3] == 0xFF || bytes[4] == 0xFF)
        return 0;
    std::uint64_t size = 0;
    for (int i = 6; i < 10; ++i) {
        if (bytes[i] & 0x80)
            return 0;
        size = size << 7 | bytes[i];
    }
    const bool footer = (bytes[5] & 0x10) != 0;
    return 10 + size + (footer ? 10 : 0);
}

std::uint64_t tagLengthAt(ByteSource& source, std::uint64_t offset, std::uint64_t end)
{
    if (offset >= end)
        return 0;
    const auto head = source.bytesAt(offset, 11);
    // A tag that claims more bytes than there are is no tag, or a damaged one; either way
    // frames may follow its header and are looked for.
    if (const std::uint64_t length = id3v2Length(source.bytesAt(offset, 10)))
        return length <= end - offset ? length : 0;
    if (startsWith(head, "TAG+") && offset + extendedId3v1Length + id3v1Length <= end &&
        somethingFollows(source, offset + extendedId3v1Length, end))
        return extendedId3v1Length;
    if (startsWith(head, "TAG") && offset + id3v1Length <= end &&
        somethingFollows(source, offset + id3v1Length, end))
        return id3v1Length;
    if (const auto ape = apeBlockAt(source, offset)) {
        const std::uint64_t length = ape->isHeader ? apeFooterLength + ape->size : apeFooterLength;
        return length <= end - offset ? length : 0;
    }
    if (startsWith(head, "LYRICSBEGIN"))
        return lyrics3Length(source, offset, end);
    return 0;
}

std::uint64_t trailingTagsStart(ByteSource& source, std::uint64_t begin, std::uint64_t end)
{
    for (;;) {
        const std::uint64_t before = end;
        if (end - begin >= id3v1Length && textAt(source, end - id3v1Length, "TAG")) {
            end -= id3v1Length;
            if (end - begin >= extendedId3v1Length &&
                textAt(source, end - extendedId3v1Length, "TAG+"))
                end -= extendedId3v1Length;
        }
        if (end - begin >= apeFooterLength) {
            if (const auto ape = apeBlockAt(source, end - apeFooterLength); ape && !ape->isHeader) {
                const std::uint64_t length = ape->size + (ape->hasHeader ? apeFooterLength : 0);
                if (length >= apeFooterLength && length <= end - begin)
                    end -= length;
            }
        }
        if (end - begin >= 15 && textAt(source, end - 9, "LYRICS200")) {
            const auto size = lyrics3v2Size(source, end - 15);
            if (size && *size + 15 <= end - begin &&
                textAt(source, end - 15 - *size, "LYRICSBEGIN"))
                end -= *size + 15;
        } else if (end - begin >= 20 && textAt(source, end - 9, "LYRICSEND")) {
            const std::uint64_t from = end - std::min(end - begin, lyrics3v1Longest);
            const std::uint64_t start = findText(source, from, end - 9, "LYRICSBEGIN");
            if (start < end - 9)
                end = start;
        }
        if (end == before)
            return end;
    }
}

} // namespace trackfuse::mpeg
