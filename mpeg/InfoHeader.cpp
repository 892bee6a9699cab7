/*
 * Reads, updates and creates the frame at the head of an MP3 stream that describes the stream
 * instead of carrying sound. Reading tries the Xing or Info layout first, then VBRI, and records
 * where the parts were found. Updating starts from that reading and overwrites values in place, so
 * the frame's length and layout stay as they were. Creating lays out a complete Info or Xing frame
 * with a LAME tag. In both writing paths the LAME tag goes last, because its checksum covers the
 * frame bytes before it.
 */
#include "mpeg/InfoHeader.h"

#include <algorithm>
#include <cstring>

namespace trackfuse::mpeg {

namespace {

// Mark and flags, frame count, byte count, seek table and quality: 120 bytes when all of them are
// present.
constexpr std::size_t xingFieldsLength = 8 + 4 + 4 + 100 + 4;
constexpr std::size_t lameTagLength = 36;
// Counted from the start of the tag, while the checksum itself runs from the start of the frame.
constexpr std::size_t lameCrcCovered = 34; // the tag's own CRC covers the frame up to here
// VBRI sits at this fixed place whatever the channel mode, unlike Xing, whose place follows the
// side information.
constexpr std::size_t vbriOffset = 36;
constexpr std::size_t vbriFixedLength = 26;
// The LAME tag's bitrate methods that tell readers the stream is constant.
constexpr int cbrMethod = 1;
constexpr int cbrTwoPassMethod = 8;

// The optional fields lie in the frame in the order of these bits, and an absent field takes no
// space.
enum XingFlag : std::uint32_t
{
    HasFrames = 1,
    HasBytes = 2,
    HasSeekTable = 4,
    HasQuality = 8
};

// There is no bounds check here or in putBigEndian, so callers make sure that the bytes exist. A
// count above 4 would push the first bytes out of the result.
std::uint32_t bigEndian(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t count)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value = value << 8 | bytes[at + i];
    return value;
}

void putBigEndian(std::span<std::uint8_t> bytes, std::size_t at, std::size_t count,
                  std::uint32_t value)
{
    for (std::size_t i = count; i-- > 0;) {
        bytes[at + i] = std::uint8_t(value);
        value >>= 8;
    }
}

// A text that would run past the end counts as not there, so callers may probe short frames.
bool textAt(std::span<const std::uint8_t> bytes, std::size_t at, const char* text)
{
    const std::size_t length = std::strlen(text);
    return at + length <= bytes.size() && std::memcmp(bytes.data() + at, text, length) == 0;
}

// The encoders that write this tag name themselves in printable letters and digits.
bool looksLikeEncoderName(std::span<const std::uint8_t> bytes, std::size_t at)
{
    for (std::size_t i = 0; i < 4; ++i) {
        const std::uint8_t c = bytes[at + i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Needs lameTagLength bytes from `at`, which readXing checks beforehand.
LameTag readLameTag(std::span<const std::uint8_t> frame, std::size_t at)
{
    LameTag tag;
    std::copy_n(frame.begin() + at, tag.encoder.size(), tag.encoder.begin());
    tag.revisionAndMethod = frame[at + 9];
    tag.lowpass = frame[at + 10];
    tag.peak = bigEndian(frame, at + 11, 4);
    tag.radioGain = std::uint16_t(bigEndian(frame, at + 15, 2));
    tag.audiophileGain = std::uint16_t(bigEndian(frame, at + 17, 2));
    tag.flagsAndAth = frame[at + 19];
    tag.bitrate = frame[at + 20];
    // Two 12-bit numbers share three bytes: 0x2403E8 is a delay of 0x240 = 576 and a padding of
    // 0x3E8 = 1000.
    const std::uint32_t delays = bigEndian(frame, at + 21, 3);
    tag.delay = int(delays >> 12);
    tag.padding = int(delays & 0xFFF);
    tag.misc = frame[at + 24];
    tag.mp3Gain = frame[at + 25];
    tag.presetAndSurround = std::uint16_t(bigEndian(frame, at + 26, 2));
    tag.musicLength = bigEndian(frame, at + 28, 4);
    tag.musicCrc = std::uint16_t(bigEndian(frame, at + 32, 2));
    tag.tagCrc = std::uint16_t(bigEndian(frame, at + 34, 2));
    // A mismatch is recorded and the tag is still returned, leaving the judgement to the caller.
    tag.tagCrcValid = lameCrc16(frame.first(at + lameCrcCovered)) == tag.tagCrc;
    return tag;
}

void writeLameTag(std::span<std::uint8_t> frame, std::size_t at, const LameTag& tag)
{
    std::copy(tag.encoder.begin(), tag.encoder.end(), frame.begin() + at);
    frame[at + 9] = tag.revisionAndMethod;
    frame[at + 10] = tag.lowpass;
    putBigEndian(frame, at + 11, 4, tag.peak);
    putBigEndian(frame, at + 15, 2, tag.radioGain);
    putBigEndian(frame, at + 17, 2, tag.audiophileGain);
    frame[at + 19] = tag.flagsAndAth;
    frame[at + 20] = tag.bitrate;
    // A padding above 0xFFF would spill into the delay's bits, so both functions that call this
    // one check new values first.
    putBigEndian(frame, at + 21, 3, std::uint32_t(tag.delay) << 12 | std::uint32_t(tag.padding));
    frame[at + 24] = tag.misc;
    frame[at + 25] = tag.mp3Gain;
    putBigEndian(frame, at + 26, 2, tag.presetAndSurround);
    putBigEndian(frame, at + 28, 4, tag.musicLength);
    putBigEndian(frame, at + 32, 2, tag.musicCrc);
    // Computed from the frame as it stands now, not taken from `tag`. Everything before this point
    // must already be final, or the stored checksum will not match.
    putBigEndian(frame, at + 34, 2, lameCrc16(std::span<const std::uint8_t>(frame).first(at + 34)));
}

// Returns nothing if a flagged field runs past the frame, since the fields after it could not be
// located either.
std::optional<InfoHeader> readXing(std::span<const std::uint8_t> frame, std::size_t at)
{
    if (!(textAt(frame, at, "Xing") || textAt(frame, at, "Info")) || at + 8 > frame.size())
        return std::nullopt;
    InfoHeader info;
    info.kind = textAt(frame, at, "Xing") ? InfoKind::Xing : InfoKind::Info;
    info.offset = at;
    const std::uint32_t flags = bigEndian(frame, at + 4, 4);
    std::size_t field = at + 8;
    // Steps over a field and tells whether it lay inside the frame. The position has already moved
    // on afterwards, hence the reads at `field` minus the length.
    const auto take = [&](std::size_t length) {
        const bool fits = field + length <= frame.size();
        field += length;
        return fits;
    };
    if (flags & HasFrames) {
        if (!take(4))
            return std::nullopt;
        info.frames = bigEndian(frame, field - 4, 4);
    }
    if (flags & HasBytes) {
        if (!take(4))
            return std::nullopt;
        info.bytes = bigEndian(frame, field - 4, 4);
    }
    if (flags & HasSeekTable) {
        if (!take(100))
            return std::nullopt;
        std::array<std::uint8_t, 100> table{};
        std::copy_n(frame.begin() + std::ptrdiff_t(field - 100), 100, table.begin());
        info.seekTable = table;
    }
    if (flags & HasQuality) {
        if (!take(4))
            return std::nullopt;
        info.quality = bigEndian(frame, field - 4, 4);
    }
    // No flag announces this tag, so it is recognised by four letters or digits where the name
    // would be. Zero bytes after the last field therefore do not count as a tag.
    if (field + lameTagLength <= frame.size() && looksLikeEncoderName(frame, field)) {
        info.lame = readLameTag(frame, field);
        info.lameOffset = field;
    }
    return info;
}

std::optional<InfoHeader> readVbri(std::span<const std::uint8_t> frame)
{
    if (!textAt(frame, vbriOffset, "VBRI") || vbriOffset + vbriFixedLength > frame.size())
        return std::nullopt;
    InfoHeader info;
    info.kind = InfoKind::Vbri;
    info.offset = vbriOffset;
    info.vbriVersion = std::uint16_t(bigEndian(frame, vbriOffset + 4, 2));
    info.vbriDelay = std::uint16_t(bigEndian(frame, vbriOffset + 6, 2));
    info.vbriQuality = std::uint16_t(bigEndian(frame, vbriOffset + 8, 2));
    info.bytes = bigEndian(frame, vbriOffset + 10, 4);
    info.frames = bigEndian(frame, vbriOffset + 14, 4);
    info.vbriEntries = std::uint16_t(bigEndian(frame, vbriOffset + 18, 2));
    info.vbriScale = std::uint16_t(bigEndian(frame, vbriOffset + 20, 2));
    info.vbriEntryBytes = std::uint16_t(bigEndian(frame, vbriOffset + 22, 2));
    info.vbriFramesPerEntry = std::uint16_t(bigEndian(frame, vbriOffset + 24, 2));
    // Entries of more than four bytes would not fit the 32-bit helpers. Checking the whole table
    // against the frame here lets rewriteVbri write its entries without further checks.
    if (info.vbriEntryBytes < 1 || info.vbriEntryBytes > 4 ||
        vbriOffset + vbriFixedLength + std::size_t(info.vbriEntries) * info.vbriEntryBytes >
            frame.size())
        return std::nullopt;
    return info;
}

// Rewrites a VBRI table: as many entries as before, each the bytes of an equal run of frames.
bool rewriteVbri(std::span<std::uint8_t> frame, const InfoHeader& info, const StreamFacts& facts)
{
    putBigEndian(frame, vbriOffset + 10, 4, facts.bytes);
    putBigEndian(frame, vbriOffset + 14, 4, facts.frames);
    const std::uint32_t entries = info.vbriEntries;
    // Without seek points the old table stays and only the two totals are new.
    if (entries == 0 || !facts.points || facts.points->count() == 0)
        return true;
    const SeekPoints& points = *facts.points;
    // Frames per entry: enough to cover the stream, at a multiple of the kept stride so every
    // boundary's offset is exact.
    std::uint64_t perEntry = (facts.frames + entries - 1) / entries;
    // Rounds up to a whole number of strides. For 1000 frames, 100 entries and a stride of 4, the
    // 10 frames per entry become 12.
    perEntry = std::max<std::uint64_t>(1, (perEntry + points.stride() - 1) / points.stride()) *
               points.stride();
    // The frame has 16 bits for this number.
    if (perEntry > 0xFFFF)
        return false;
    std::vector<std::uint64_t> sizes(entries, 0);
    std::uint64_t previous = 0;
    std::uint64_t largest = 0;
    // An entry is the distance from the previous boundary to its own. Coarser rounding can make
    // the table reach past the stream; those last entries end at the total size and so come out as
    // 0.
    for (std::uint32_t k = 0; k < entries; ++k) {
        const std::uint64_t frameIndex = (k + 1) * perEntry;
        const std::uint64_t boundary =
            frameIndex < points.count() ? points.offsetOf(frameIndex) : facts.bytes;
        // Boundaries that do not advance give 0 instead of wrapping around, as the values are
        // unsigned.
        sizes[k] = boundary > previous ? boundary - previous : 0;
        previous = std::max(previous, boundary);
        largest = std::max(largest, sizes[k]);
    }
    const std::uint64_t entryLimit = (std::uint64_t{1} << (8 * info.vbriEntryBytes)) - 1;
    std::uint64_t scale = std::max<std::uint64_t>(1, info.vbriScale);
    // The old scale is raised only when the largest entry would not fit. With two-byte entries and
    // a largest run of 200000 bytes, the scale must be at least 4, which stores 50000.
    scale = std::max(scale, (largest + entryLimit - 1) / entryLimit);
    if (scale > 0xFFFF)
        return false;
    putBigEndian(frame, vbriOffset + 20, 2, std::uint32_t(scale));
    putBigEndian(frame, vbriOffset + 24, 2, std::uint32_t(perEntry));
    for (std::uint32_t k = 0; k < entries; ++k)
        putBigEndian(frame, vbriOffset + vbriFixedLength + k * info.vbriEntryBytes,
                     info.vbriEntryBytes, std::uint32_t(sizes[k] / scale));
    return true;
}

} // namespace

std::uint64_t playedSamples(std::uint64_t samples, int delay, int padding)
{
    // Only padding beyond the decoder's own delay is cut from the end. Taking the maximum first
    // keeps the difference from going negative before it becomes unsigned.
    const std::uint64_t trimmed =
        playedStart(delay) + std::uint64_t(std::max(padding, decoderDelay) - decoderDelay);
    return samples > trimmed ? samples - trimmed : 0;
}

// Passing an earlier result as `crc` continues the checksum, so data can be fed in pieces with the
// same outcome as in one run.
std::uint16_t lameCrc16(std::span<const std::uint8_t> bytes, std::uint16_t crc)
{
    static const auto table = [] {
        // Each entry is the effect of one byte worked out bit by bit, lowest bit first; it is
        // built once, on the first call.
        std::array<std::uint16_t, 256> t{};
        for (unsigned i = 0; i < 256; ++i) {
            std::uint16_t value = std::uint16_t(i);
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 1) ? std::uint16_t((value >> 1) ^ 0xA001) : value >> 1;
            t[i] = value;
        }
        return t;
    }();
    for (const std::uint8_t byte : bytes)
        crc = std::uint16_t((crc >> 8) ^ table[(crc ^ byte) & 0xFF]);
    return crc;
}

std::optional<InfoHeader> readInfoHeader(std::span<const std::uint8_t> frame,
                                         const FrameHeader& header)
{
    // Encoders put the tag right after the side information; some count the CRC, some not.
    const std::size_t standard = 4 + std::size_t(header.sideInfoLength());
    if (auto info = readXing(frame, standard))
        return info;
    // For MPEG-1 stereo the first place is 4 + 32 = 36, and 38 if the two CRC bytes are counted.
    if (header.crc) {
        if (auto info = readXing(frame, standard + 2))
            return info;
    }
    return readVbri(frame);
}

// Looser than readInfoHeader: the mark alone is enough, and the second place is tried with or
// without a CRC. A header cut short is thus still noticed here although it cannot be read.
bool hasInfoMark(std::span<const std::uint8_t> frame, const FrameHeader& header)
{
    const std::size_t standard = 4 + std::size_t(header.sideInfoLength());
    for (const std::size_t at : {standard, standard + 2}) {
        if (textAt(frame, at, "Xing") || textAt(frame, at, "Info"))
            return true;
    }
    return textAt(frame, vbriOffset, "VBRI");
}

bool rewriteInfoHeader(std::span<std::uint8_t> frame, const FrameHeader& header,
                       const StreamFacts& facts)
{
    const auto info = readInfoHeader(frame, header);
    if (!info)
        return false;
    if (info->kind == InfoKind::Vbri)
        return rewriteVbri(frame, *info, facts);

    // An unset `constant` keeps the old mark. Both words are four bytes and are written without a
    // terminator.
    if (facts.constant)
        std::memcpy(frame.data() + info->offset, *facts.constant ? "Info" : "Xing", 4);
    // This walk must skip the same fields in the same order as readXing, or values would land in
    // the wrong place.
    std::size_t field = info->offset + 8;
    if (info->frames) {
        putBigEndian(frame, field, 4, facts.frames);
        field += 4;
    }
    if (info->bytes) {
        putBigEndian(frame, field, 4, facts.bytes);
        field += 4;
    }
    // `field` need not move past the table, because the LAME tag's offset was recorded while
    // reading.
    if (info->seekTable && facts.points) {
        const auto table = xingSeekTable(*facts.points, 0, facts.bytes);
        std::copy(table.begin(), table.end(), frame.begin() + std::ptrdiff_t(field));
    }
    if (info->lame) {
        LameTag tag = *info->lame;
        if (facts.padding) {
            // The tag has 12 bits for the padding, so 4095 is the most it can state.
            if (*facts.padding < 0 || *facts.padding > 0xFFF)
                return false;
            tag.padding = *facts.padding;
        }
        tag.musicLength = facts.bytes;
        const int method = tag.revisionAndMethod & 0x0F;
        // True only if `constant` is set and false; an unset value does not compare equal.
        // Clearing the low four bits drops the constant method and keeps the revision: 0x11
        // becomes 0x10.
        if (facts.constant == false && (method == cbrMethod || method == cbrTwoPassMethod))
            tag.revisionAndMethod &= 0xF0;
        // Needed even when no tag field changed, since the counts and table written above are
        // under its checksum.
        writeLameTag(frame, info->lameOffset, tag);
    }
    return true;
}

std::vector<std::uint8_t> writeInfoFrame(const FreshHeader& fresh)
{
    FrameHeader header = fresh.like;
    // Without a CRC or padding, the tag's place and the frame's length follow from version, layer,
    // channels and rates alone.
    header.crc = false;
    header.padding = false;
    const std::size_t tagAt = 4 + std::size_t(header.sideInfoLength());
    const std::size_t needed = tagAt + xingFieldsLength + lameTagLength;
    // A constant stream's header frame has the stream's own rate; otherwise the lowest that
    // holds the tag.
    if (!fresh.constant || header.freeFormat() || header.length() < needed) {
        // Zero doubles as not found yet and ends the search at the first rate that fits. MPEG-1
        // stereo needs 36 + 120 + 36 = 192 bytes; for Layer III at 44100 Hz, 56 kbps gives 182 and
        // 64 kbps gives 208, so 64 is taken.
        header.bitrateKbps = 0;
        for (int index = 1; index < 15 && !header.bitrateKbps; ++index) {
            FrameHeader probe = header;
            probe.bitrateKbps = bitrateForIndex(header, index);
            if (probe.length() >= needed)
                header.bitrateKbps = probe.bitrateKbps;
        }
        if (!header.bitrateKbps)
            return {};
    }
    const std::uint32_t length = header.length();
    // The stated size includes this frame. It is summed in 64 bits so that a total too large for
    // the 32-bit field is refused, not cut off.
    const std::uint64_t bytes = fresh.audioBytes + length;
    if (bytes > 0xFFFFFFFFu || fresh.delay < 0 || fresh.delay > 0xFFF || fresh.padding < 0 ||
        fresh.padding > 0xFFF)
        return {};

    std::vector<std::uint8_t> frame(length, 0);
    putBigEndian(frame, 0, 4, encodeFrameHeader(header));
    std::memcpy(frame.data() + tagAt, fresh.constant ? "Info" : "Xing", 4);
    // With all four flags set, the fields have fixed places: counts at 8 and 12, table at 16,
    // quality at 116 and the LAME tag at 120.
    putBigEndian(frame, tagAt + 4, 4, HasFrames | HasBytes | HasSeekTable | HasQuality);
    putBigEndian(frame, tagAt + 8, 4, fresh.frames);
    putBigEndian(frame, tagAt + 12, 4, std::uint32_t(bytes));
    if (fresh.points) {
        const auto table = xingSeekTable(*fresh.points, length, bytes);
        std::copy(table.begin(), table.end(), frame.begin() + std::ptrdiff_t(tagAt + 16));
    }
    putBigEndian(frame, tagAt + 116, 4, 0);

    LameTag tag;
    tag.encoder = fresh.encoder;
    // The field is a single byte, so 320 kbps is stored as 255.
    tag.bitrate = std::uint8_t(std::clamp(fresh.bitrateKbps, 0, 255));
    tag.delay = fresh.delay;
    tag.padding = fresh.padding;
    tag.musicLength = std::uint32_t(bytes);
    tag.musicCrc = fresh.musicCrc;
    writeLameTag(frame, tagAt + xingFieldsLength, tag);
    return frame;
}

} // namespace trackfuse::mpeg
