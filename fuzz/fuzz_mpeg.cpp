// The MPEG frame library on arbitrary bytes: scanning, tag lengths and the header frame's
// reader and rewriter never crash, and what they return stays inside the input.
#include "fuzz/FuzzCheck.h"
#include "mpeg/FrameScanner.h"
#include "mpeg/InfoHeader.h"
#include "mpeg/SeekPoints.h"
#include "mpeg/Tags.h"

#include <cstdint>
#include <vector>

using namespace trackfuse::mpeg;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    MemorySource source(bytes);
    // A tag header may claim more bytes than the input holds; capping the length keeps start
    // within size.
    const std::uint64_t start = std::min<std::uint64_t>(id3v2Length(bytes), size);
    FrameScanner scanner(source, start, size);
    SeekPoints points(8);
    std::uint64_t covered = 0;
    std::uint64_t previousEnd = start;
    std::optional<Frame> first;
    while (const auto frame = scanner.next()) {
        // Frames come in file order and never overlap; gaps between them are allowed and must show
        // up as junk or tag bytes.
        require(frame->offset >= previousEnd);
        require(frame->offset + frame->length <= size);
        require(frame->length >= 4);
        previousEnd = frame->offset + frame->length;
        covered += frame->length;
        points.add(frame->offset);
        if (!first)
            first = frame;
    }
    // Each byte is counted exactly once: with size 1000, a leading tag of 100 and two frames of
    // 400, junk and tags must add up to 100.
    require(start + covered + scanner.junkBytes() + scanner.tagBytes() == size);
    require(scanner.position() == size);

    const std::uint64_t tagsFrom = trailingTagsStart(source, start, size);
    require(tagsFrom >= start && tagsFrom <= size);

    if (first) {
        // A copy, since the rewriter changes the frame in place and the fuzzer's input is const.
        std::vector<std::uint8_t> frame(data + first->offset, data + first->offset + first->length);
        const auto info = readInfoHeader(frame, first->header);
        StreamFacts facts;
        facts.frames = std::uint32_t(points.count());
        facts.bytes = std::uint32_t(size);
        facts.points = &points;
        // Derived from the size, so an input always replays with the same facts; padding stays
        // within 0 to 4095.
        facts.padding = int(size % 4096);
        facts.constant = size % 2 == 0;
        const bool rewritten = rewriteInfoHeader(frame, first->header, facts);
        require(frame.size() == first->length);
        // This also makes it sound to dereference info below once rewritten is true.
        require(rewritten == false || info.has_value());
        if (rewritten && info->kind != InfoKind::Vbri) {
            // Reading the frame back shows the rewrite left a findable header, with the new frame
            // count and a matching checksum where those fields exist.
            const auto again = readInfoHeader(frame, first->header);
            require(again.has_value());
            require(!again->frames || *again->frames == facts.frames);
            require(!again->lame || again->lame->tagCrcValid);
        }
    }
    return 0;
}
