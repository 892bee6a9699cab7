/*
 * Repacks self-contained frames so that their audio data sits as early as back-pointers allow and
 * the carried bytes fill the very end. lay() checks each frame and splits it into a Piece, place()
 * finds where each one's data starts, and the last loops build one main-data stream and cut it
 * into the frames' areas. A frame's data may therefore lie partly or wholly in areas before its
 * own.
 */
#include "codec/ReservoirLayout.h"

#include "codec/LayerThreeFrame.h"

#include <algorithm>
#include <optional>

namespace trackfuse::codec {

namespace {

// The spans look into the caller's `frames`, which must outlive the pieces.
struct Piece
{
    mpeg::FrameHeader header; // as it is to be written
    std::span<const std::uint8_t> sideInfo;
    std::span<const std::uint8_t> data; // the frame's own audio data
    std::size_t areaStart = 0;          // header and side information
};

// The bytes a frame offers to the main-data stream; this grows when its bitrate is raised.
std::size_t area(const Piece& piece)
{
    return piece.header.length() - piece.areaStart;
}

// Where each frame's data starts in the main-data stream of the new frames, or nullopt when a
// frame's data or the carried bytes do not fit.
std::optional<std::vector<std::size_t>> place(const std::vector<Piece>& pieces, std::size_t carried,
                                              std::size_t reach)
{
    std::vector<std::size_t> starts;
    std::size_t areaAt = 0; // start of the current frame's area in the stream
    std::size_t end = 0;    // end of the data placed so far
    for (const Piece& piece : pieces) {
        // Data follows the data before it, but starts no more than `reach` before its own area.
        // With reach 511, an area at 800 and earlier data ending at 200, it starts at 289 and
        // leaves a gap of 89 bytes.
        const std::size_t start = std::max(end, areaAt > reach ? areaAt - reach : 0);
        end = start + piece.data.size();
        areaAt += area(piece);
        // A frame's data must end within its own area, since data can be moved back but not into
        // later frames.
        if (end > areaAt)
            return std::nullopt;
        starts.push_back(start);
    }
    // No underflow here: the loop has kept `end` at or below `areaAt`.
    if (areaAt - end < carried)
        return std::nullopt;
    return starts;
}

} // namespace

std::vector<std::uint8_t> ReservoirLayout::lay(const std::vector<std::vector<std::uint8_t>>& frames,
                                               std::span<const std::uint8_t> carried,
                                               const mpeg::FrameHeader& format, bool constant)
{
    if (frames.empty())
        return {};
    const std::size_t reach = format.version == mpeg::Version::Mpeg1 ? 511 : 255;
    // The frame after these could not point back far enough to reach more than this.
    if (carried.size() > reach)
        return {};
    std::vector<Piece> pieces;
    for (const auto& frame : frames) {
        const auto header = mpeg::parseFrameHeader(frame);
        // A CRC covers the side information, which is changed below, so frames with one are
        // refused.
        if (!header || header->crc || !mpeg::sameStream(format, *header))
            return {};
        const LayerThreeFrame layer(frame, *header);
        if (!layer.valid() || layer.mainDataBegin() != 0 ||
            frame.size() < layer.mainDataStart() + layer.mainDataBytes())
            return {};
        Piece piece;
        piece.header = *header;
        // Without padding, frames of the same format and bitrate have equal lengths.
        piece.header.padding = false;
        if (constant)
            piece.header.bitrateKbps = format.bitrateKbps;
        piece.areaStart = layer.mainDataStart();
        piece.sideInfo = std::span(frame).subspan(4, layer.mainDataStart() - 4);
        piece.data = std::span(frame).subspan(layer.mainDataStart(), layer.mainDataBytes());
        pieces.push_back(piece);
    }

    auto starts = place(pieces, carried.size(), reach);
    // A variable stream makes room by raising the last frames' bitrates.
    while (!starts && !constant) {
        // Searches from the back for a frame below index 14, the highest bitrate, and raises it
        // one step per round. A last frame at index 9 can go up five times before the one in front
        // of it is touched.
        auto raise = std::find_if(pieces.rbegin(), pieces.rend(), [](const Piece& piece) {
            return mpeg::bitrateIndex(piece.header, piece.header.bitrateKbps) < 14;
        });
        if (raise == pieces.rend())
            break;
        raise->header.bitrateKbps = mpeg::bitrateForIndex(
            raise->header, mpeg::bitrateIndex(raise->header, raise->header.bitrateKbps) + 1);
        starts = place(pieces, carried.size(), reach);
    }
    if (!starts)
        return {};

    std::size_t streamLength = 0;
    for (const Piece& piece : pieces)
        streamLength += area(piece);
    // Gaps between the placed pieces stay zero.
    std::vector<std::uint8_t> stream(streamLength, 0);
    for (std::size_t i = 0; i < pieces.size(); ++i)
        std::copy(pieces[i].data.begin(), pieces[i].data.end(),
                  stream.begin() + static_cast<std::ptrdiff_t>((*starts)[i]));
    std::copy(carried.begin(), carried.end(),
              stream.end() - static_cast<std::ptrdiff_t>(carried.size()));

    std::vector<std::uint8_t> out;
    std::size_t areaAt = 0;
    const bool low = format.version != mpeg::Version::Mpeg1;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        const std::uint32_t word = mpeg::encodeFrameHeader(piece.header);
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<std::uint8_t>(word >> shift));
        const std::size_t sideAt = out.size();
        out.insert(out.end(), piece.sideInfo.begin(), piece.sideInfo.end());
        // place() keeps each start between `areaAt - reach` and `areaAt`, so this is not negative
        // and fits the field.
        const auto back = static_cast<unsigned>(areaAt - (*starts)[i]);
        if (low) {
            out[sideAt] = static_cast<std::uint8_t>(back);
        } else {
            // MPEG-1 has nine bits, one of them in the next byte, whose other seven bits belong to
            // other fields and are kept. 301 is written as 150 and a top bit of 1.
            out[sideAt] = static_cast<std::uint8_t>(back >> 1);
            out[sideAt + 1] = static_cast<std::uint8_t>((out[sideAt + 1] & 0x7F) | (back & 1) << 7);
        }
        out.insert(out.end(), stream.begin() + static_cast<std::ptrdiff_t>(areaAt),
                   stream.begin() + static_cast<std::ptrdiff_t>(areaAt + area(piece)));
        areaAt += area(piece);
    }
    return out;
}

} // namespace trackfuse::codec
