/*
 * Changes the number in a tag's length frame in place, so the tag keeps its byte count. A first
 * pass checks the headers and walks the frames without writing. Then the later frames are shifted,
 * the freed bytes are zeroed and the new frame is written. Since each refusal comes before the
 * first write, a None result leaves the bytes untouched.
 */
#include "mp3tag/TlenRewrite.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace trackfuse::mp3tag {

namespace {

// Joins four groups of seven bits and ignores the top bit of each byte: 00 00 01 48 in hex is 128
// + 72 = 200.
std::uint32_t syncsafe(const std::uint8_t* bytes)
{
    return std::uint32_t(bytes[0] & 0x7F) << 21 | std::uint32_t(bytes[1] & 0x7F) << 14 |
           std::uint32_t(bytes[2] & 0x7F) << 7 | std::uint32_t(bytes[3] & 0x7F);
}

std::uint32_t bigEndian(const std::uint8_t* bytes, int count)
{
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

void putSize(std::uint8_t* bytes, int version, std::uint32_t size)
{
    // Version 2.4 keeps seven bits in a byte where 2.2 and 2.3 keep eight, and 2.2 has three size
    // bytes. Filling from the last byte lets each shift bring down the next higher digits.
    const int count = version == 2 ? 3 : 4;
    for (int i = count - 1; i >= 0; --i) {
        bytes[i] = std::uint8_t(version == 4 ? size & 0x7F : size & 0xFF);
        size >>= version == 4 ? 7 : 8;
    }
}

} // namespace

TlenChange rewriteTlen(std::span<std::uint8_t> tag, std::uint64_t milliseconds)
{
    if (tag.size() < 10 || std::memcmp(tag.data(), "ID3", 3) != 0)
        return TlenChange::None;
    const int version = tag[3];
    const std::uint8_t flags = tag[5];
    if (version < 2 || version > 4 || (flags & 0x80) || (flags & 0x10) ||
        (version == 2 && (flags & 0x40)) || 10 + std::uint64_t(syncsafe(&tag[6])) != tag.size())
        return TlenChange::None;

    const std::size_t end = tag.size();
    std::size_t at = 10;
    if (version > 2 && (flags & 0x40)) {
        // The extended header: v2.3 counts its size without the size field, v2.4 with it.
        if (at + 4 > end)
            return TlenChange::None;
        at += version == 3 ? 4 + bigEndian(&tag[at], 4) : syncsafe(&tag[at]);
    }
    const std::size_t headerLength = version == 2 ? 6 : 10;
    const std::size_t idLength = version == 2 ? 3 : 4;
    const char* const id = version == 2 ? "TLE" : "TLEN";

    // Find TLEN and where the frames end (the padding starts).
    std::size_t found = 0;
    std::size_t foundLength = 0;
    // A frame identifier cannot begin with a zero byte, so a zero here marks the start of the
    // padding.
    while (at + headerLength <= end && tag[at] != 0) {
        const std::uint32_t size = version == 2   ? bigEndian(&tag[at + 3], 3)
                                   : version == 3 ? bigEndian(&tag[at + 4], 4)
                                                  : syncsafe(&tag[at + 4]);
        // Comparing with the space left, which the loop condition keeps from going below zero,
        // avoids a sum that could wrap on a huge size.
        if (size > end - at - headerLength)
            return TlenChange::None; // damaged: nothing is moved
        if (std::memcmp(&tag[at], id, idLength) == 0 && !found) {
            // Compressed, encrypted, grouped or unsynchronised content is not plain text.
            const std::uint8_t format = version == 2 ? 0 : tag[at + 9];
            if (format & (version == 3 ? 0xE0 : 0x4F))
                return TlenChange::None;
            // Frames start at offset 10 or later, which is why 0 can stand for not found.
            found = at;
            foundLength = headerLength + size;
        }
        at += headerLength + size;
    }
    if (!found)
        return TlenChange::None;
    const std::size_t framesEnd = at;
    // Room to grow: padding that is all zeros.
    const bool zeroPadding = std::all_of(tag.begin() + std::ptrdiff_t(framesEnd), tag.end(),
                                         [](auto b) { return b == 0; });
    const std::size_t room = zeroPadding ? end - framesEnd : 0;

    const std::string digits = std::to_string(milliseconds);
    const std::size_t newLength = headerLength + 1 + digits.size(); // ISO-8859-1, no terminator
    const std::size_t after = found + foundLength;
    // Going from "1000" to "180000" in version 2.4 takes the frame from 15 to 17 bytes, so two
    // bytes of room are enough.
    if (newLength > foundLength + room) {
        // Taken out: the frames after it move up, and the bytes freed at the end are padding.
        std::memmove(&tag[found], &tag[after], framesEnd - after);
        std::fill(tag.begin() + std::ptrdiff_t(framesEnd - foundLength),
                  tag.begin() + std::ptrdiff_t(framesEnd), 0);
        return TlenChange::Removed;
    }
    // The frames behind must move before the new frame is written, or a longer number would
    // overwrite the start of the next one. The ranges may overlap, hence memmove.
    std::memmove(&tag[found + newLength], &tag[after], framesEnd - after);
    const std::size_t newEnd = framesEnd - foundLength + newLength;
    if (newEnd < framesEnd)
        std::fill(tag.begin() + std::ptrdiff_t(newEnd), tag.begin() + std::ptrdiff_t(framesEnd), 0);
    std::uint8_t* frame = &tag[found];
    putSize(frame + idLength, version, std::uint32_t(1 + digits.size()));
    // Version 2.2 frame headers are six bytes and have no flags; there, bytes 8 and 9 would
    // already be text.
    if (version > 2) {
        frame[8] = 0;
        frame[9] = 0;
    }
    frame[headerLength] = 0; // ISO-8859-1
    std::memcpy(frame + headerLength + 1, digits.data(), digits.size());
    return TlenChange::Rewritten;
}

} // namespace trackfuse::mp3tag
