#include "codec/JunctionMaker.h"

#include "codec/EdgeRepair.h"
#include "codec/JunctionPlanner.h"
#include "codec/LayerThreeFrame.h"
#include "codec/Mp3Decoder.h"
#include "codec/ReservoirLayout.h"
#include "codec/SplicePoint.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <span>

namespace trackfuse::codec {

namespace {

// Frames made again past the planned ones, in case the carried bytes or the window sequence
// need a later cut.
constexpr std::int64_t carryTries = 5;
// Frames the cut may move back over the earlier entry's short blocks.
constexpr std::int64_t windowMoves = 4;
// Bitrates below a CBR stream's own that its new frames may be encoded at.
constexpr int lowerBitrates = 3;
// Frames at the decoder's start that may lack their reservoir or their overlap.
constexpr std::int64_t warmUpFrames = 6;

// The decoder's raw output of `run`, frame i at samples i * n.
std::vector<float> decodeRun(const FrameRun& run, const mpeg::FrameHeader& format)
{
    const int channels = format.channels();
    const auto frameSamples = static_cast<std::size_t>(format.samplesPerFrame() * channels);
    std::vector<float> out(run.frames.size() * frameSamples, 0.0f);
    Mp3Decoder decoder(format.sampleRate, channels);
    std::vector<float> samples;
    std::int64_t number = 0;
    auto drain = [&] {
        while (decoder.nextFrame(samples, number)) {
            if (number < 0 || static_cast<std::size_t>(number) >= run.frames.size())
                continue;
            std::copy_n(samples.begin(), std::min(samples.size(), frameSamples),
                        out.begin() + static_cast<std::ptrdiff_t>(number) *
                                          static_cast<std::ptrdiff_t>(frameSamples));
        }
    };
    for (const auto& frame : run.frames) {
        decoder.feed(frame);
        drain();
    }
    // The last frame comes out once the decoder has seen a header after it.
    if (!run.frames.empty()) {
        decoder.feed(run.frames.back());
        decoder.feed(run.frames.back());
        drain();
    }
    return out;
}

LayerThreeFrame layerOf(std::span<const std::uint8_t> frame, const mpeg::FrameHeader& format)
{
    const auto header = mpeg::parseFrameHeader(frame);
    return LayerThreeFrame(frame, header ? *header : format);
}

// lame's stream cut into frames; empty unless every frame is of `format`'s stream, all of its
// own data (no reservoir), and of its bitrate when `constant`.
std::vector<std::vector<std::uint8_t>> splitFrames(const std::vector<std::uint8_t>& bytes,
                                                   const mpeg::FrameHeader& format, bool constant)
{
    std::vector<std::vector<std::uint8_t>> frames;
    std::size_t at = 0;
    while (at + 4 <= bytes.size()) {
        const auto header = mpeg::parseFrameHeader(std::span(bytes).subspan(at, 4));
        if (!header || !mpeg::sameStream(format, *header) || header->length() == 0 ||
            at + header->length() > bytes.size() ||
            (constant && header->bitrateKbps != format.bitrateKbps) ||
            LayerThreeFrame(std::span(bytes).subspan(at, header->length()), *header)
                    .mainDataBegin() != 0)
            return {};
        frames.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                            bytes.begin() + static_cast<std::ptrdiff_t>(at + header->length()));
        at += header->length();
    }
    return frames;
}

// The bytes the later entry's frame `from` and those after it reach back for, from the
// frames before it; nullopt when they reach past what the entry has.
std::optional<std::vector<std::uint8_t>>
carriedBytes(const FrameRun& later, const mpeg::FrameHeader& format, std::int64_t from)
{
    const auto index = static_cast<std::size_t>(from - later.first);
    auto area = [&](std::size_t i, std::size_t& start) {
        const auto& frame = later.frames[i];
        const auto header = mpeg::parseFrameHeader(frame);
        const LayerThreeFrame layer(frame, header ? *header : format);
        start = layer.mainDataStart();
        return layer;
    };
    std::int64_t reach = 0;
    std::int64_t between = 0;
    for (std::size_t i = index; i < std::min(later.frames.size(), index + 4); ++i) {
        std::size_t start = 0;
        const LayerThreeFrame layer = area(i, start);
        if (!layer.valid())
            return std::nullopt;
        reach = std::max(reach, layer.mainDataBegin() - between);
        between += static_cast<std::int64_t>(later.frames[i].size() - start);
    }
    std::vector<std::uint8_t> carried;
    for (std::size_t i = index; i-- > 0 && static_cast<std::int64_t>(carried.size()) < reach;) {
        std::size_t start = 0;
        area(i, start);
        const auto& frame = later.frames[i];
        carried.insert(carried.begin(), frame.begin() + static_cast<std::ptrdiff_t>(start),
                       frame.end());
    }
    if (static_cast<std::int64_t>(carried.size()) < reach)
        return std::nullopt;
    carried.erase(carried.begin(), carried.end() - reach);
    return carried;
}

} // namespace

bool JunctionMaker::make(const JunctionRequest& request, Junction& junction)
{
    const mpeg::FrameHeader& format = request.format;
    const std::int64_t n = format.samplesPerFrame();
    const int channels = format.channels();
    const FrameRun& earlier = request.earlier;
    const FrameRun& later = request.later;

    const std::int64_t earlierFrom = (earlier.offset + earlier.first) * n;
    const std::int64_t laterFrom = later.offset * n;
    const std::int64_t laterUntil = laterFrom + static_cast<std::int64_t>(later.frames.size()) * n;
    if (later.first != 0)
        return false;
    const std::vector<float> a = decodeRun(earlier, format);
    const std::vector<float> b = decodeRun(later, format);
    const std::int64_t earlierUntil = earlierFrom + static_cast<std::int64_t>(a.size()) / channels;
    if (request.earlierEnd > earlierUntil)
        return false;
    // The music of entries too short to keep a frame comes whole between the two.
    std::vector<float> middle;
    for (const MiddleEntry& entry : request.middle) {
        const std::vector<float> decoded = decodeRun(entry.run, format);
        const auto from = static_cast<std::size_t>(entry.musicFrom * channels);
        const auto count = static_cast<std::size_t>(entry.music * channels);
        if (entry.musicFrom < 0 || entry.music < 0 || from + count > decoded.size())
            return false;
        middle.insert(middle.end(), decoded.begin() + static_cast<std::ptrdiff_t>(from),
                      decoded.begin() + static_cast<std::ptrdiff_t>(from + count));
    }
    const std::int64_t middleEnd =
        request.earlierEnd + static_cast<std::int64_t>(middle.size()) / channels;
    const std::int64_t s1 = request.later.offset + request.keepFrom;
    const std::int64_t shift = request.laterStart - middleEnd;

    // Makes the junction with its first new frame at s0 after the earlier entry's frame
    // `before`, its windows as lame chooses them or held to one kind.
    auto attempt = [&](std::int64_t s0, const LayerThreeFrame& before, Blocks blocks) {
        // lame's first frames hold its start-up; the ones used begin this many frames in.
        const std::int64_t skipFrames = (2304 + n - 1) / n;
        // lame's input sample 0 plays at this output position (its delay 576 plus the
        // decoder's).
        const std::int64_t inputAt = (s0 - skipFrames) * n + 576 + JunctionPlanner::decoderDelay;
        const std::int64_t base = inputAt - 1152;
        const std::int64_t end = (s1 + carryTries + 2) * n + 1152;
        if ((earlier.first > 0 && earlierFrom + warmUpFrames * n > base) ||
            laterUntil < end + std::abs(shift) + 1152 || base < earlierFrom)
            return false;

        // The two entries' music back to back: the earlier one to its end, the later one from
        // its start, in the earlier one's positions.
        std::vector<float> joined(
            static_cast<std::size_t>((end + std::abs(shift) + 1152 - base) * channels));
        const std::int64_t length = static_cast<std::int64_t>(joined.size()) / channels;
        for (std::int64_t i = 0; i < length; ++i) {
            const std::int64_t t = base + i;
            const float* from = nullptr;
            if (t < request.earlierEnd)
                from = &a[static_cast<std::size_t>((t - earlierFrom) * channels)];
            else if (t < middleEnd)
                from = &middle[static_cast<std::size_t>((t - request.earlierEnd) * channels)];
            else if (t + shift < laterUntil)
                from = &b[static_cast<std::size_t>((t + shift - laterFrom) * channels)];
            if (from)
                std::copy_n(from, channels, joined.begin() + i * channels);
        }
        // Each edge is repaired where there is music enough on both sides to learn from.
        if (middle.empty() || middleEnd - request.earlierEnd >= 2 * EdgeRepair::history) {
            EdgeRepair::apply(joined, channels, request.earlierEnd - base);
            if (!middle.empty())
                EdgeRepair::apply(joined, channels, middleEnd - base);
        }
        std::int64_t spliceAt = 0;
        if (shift != 0) {
            const std::int64_t lo = s0 * n + 576 + SplicePoint::window;
            const std::int64_t hi = s1 * n - 576 - SplicePoint::window;
            if (lo >= hi)
                return false;
            spliceAt = SplicePoint::find(joined, channels, lo - base, hi - base, shift) + base;
            joined = SplicePoint::apply(joined, channels, spliceAt - base, shift);
        }

        // A CBR stream stays CBR: its new frames are written at its bitrate, so where the
        // carried bytes need room the stretch is encoded at a lower one inside frames of that
        // size.
        const bool constant = !request.encoder.variable;
        const int outputIndex = mpeg::bitrateIndex(format, request.encoder.kbps);
        const int lowestIndex = constant ? std::max(1, outputIndex - lowerBitrates) : outputIndex;
        const std::int64_t offsetIn = inputAt - base;
        for (int index = outputIndex; index >= lowestIndex; --index) {
            EncoderSettings settings = request.encoder;
            settings.blocks = blocks;
            if (constant)
                settings.kbps = mpeg::bitrateForIndex(format, index);
            Mp3Encoder encoder(settings);
            std::vector<std::uint8_t> encoded;
            if (!encoder.valid() ||
                !encoder.encode(joined.data() + offsetIn * channels,
                                static_cast<std::size_t>(end - inputAt), encoded) ||
                !encoder.finish(encoded))
                return false;
            mpeg::FrameHeader made = format;
            made.bitrateKbps = settings.kbps;
            const auto frames = splitFrames(encoded, made, constant);
            const std::int64_t available = static_cast<std::int64_t>(frames.size()) - skipFrames;
            if (available < 1 || !before.leadsInto(layerOf(frames[skipFrames], format)))
                return false;
            for (std::int64_t keepFrom = request.keepFrom;
                 keepFrom <= request.keepFrom + carryTries; ++keepFrom) {
                const std::int64_t count = later.offset + keepFrom - s0;
                if (count < 1 || count > available ||
                    keepFrom + 4 > static_cast<std::int64_t>(later.frames.size()))
                    break;
                // The first kept frame must continue the new frames' windows.
                if (!layerOf(frames[skipFrames + count - 1], format)
                         .leadsInto(
                             layerOf(later.frames[static_cast<std::size_t>(keepFrom)], format)))
                    continue;
                const auto carried = carriedBytes(later, format, keepFrom);
                if (!carried)
                    continue;
                const std::vector<std::vector<std::uint8_t>> stretch(
                    frames.begin() + skipFrames, frames.begin() + skipFrames + count);
                std::vector<std::uint8_t> bytes =
                    ReservoirLayout::lay(stretch, *carried, format, constant);
                if (bytes.empty())
                    continue;
                junction.bytes = std::move(bytes);
                junction.frames = count;
                junction.newFrom = s0;
                junction.keepFrom = keepFrom;
                junction.spliceAt = spliceAt;
                junction.shift = shift;
                return true;
            }
        }
        return false;
    };

    // The new frames' windows must continue the earlier entry's last kept frame and lead into
    // the later one's first. lame's own choice of windows first, at every cut the earlier
    // frames allow, for it keeps transients sharp; then long or short blocks only, as the
    // earlier frame allows (long after a long or stop block, short after a start or short).
    for (const Blocks blocks : {Blocks::Any, Blocks::LongOnly, Blocks::ShortOnly}) {
        for (std::int64_t s0 = request.newFrom;
             s0 > request.newFromAtLeast && s0 >= request.newFrom - windowMoves; --s0) {
            const std::int64_t index = s0 - 1 - earlier.offset - earlier.first;
            if (index < 0 || index >= static_cast<std::int64_t>(earlier.frames.size()))
                break;
            const LayerThreeFrame layer =
                layerOf(earlier.frames[static_cast<std::size_t>(index)], format);
            if (!layer.valid())
                break;
            const bool fits = blocks == Blocks::Any ||
                              layer.precedes(layer.granules() - 1, blocks == Blocks::ShortOnly);
            if (fits && attempt(s0, layer, blocks))
                return true;
        }
    }
    return false;
}

} // namespace trackfuse::codec
