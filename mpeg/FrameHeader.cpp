/*
 * Converts between the packed four-byte header of an MPEG audio frame and its decoded fields, and
 * derives sizes from those fields. Parsing and encoding share the same two tables, so a parsed
 * header encodes back to the same fields. The parser turns reserved values away before any lookup,
 * and the other functions index the tables without checking, so they count on a header with a
 * layer from 1 to 3.
 */
#include "mpeg/FrameHeader.h"

namespace trackfuse::mpeg {

namespace {

// kbps by [MPEG-1 or not][layer - 1][index]; index 0 is free format, 15 is invalid.
constexpr int bitrates[2][3][15] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};

// Rows follow the order of the Version enum and columns the two-bit rate field; the fourth value
// of that field is reserved and has no column.
constexpr int sampleRates[3][3] = {
    {44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

// The enum's order is part of the contract: this number picks the row in sampleRates, in the
// encoder's version bits and in the version names.
int versionIndex(Version version)
{
    return static_cast<int>(version);
}

bool lowSampling(Version version)
{
    return version != Version::Mpeg1;
}

} // namespace

int FrameHeader::samplesPerFrame() const
{
    // Layer II keeps 1152 samples at the low sample rates too; only Layer III halves its frame
    // there.
    if (layer == 1)
        return 384;
    if (layer == 2 || !lowSampling(version))
        return 1152;
    return 576;
}

std::uint32_t FrameHeader::length() const
{
    if (freeFormat())
        return 0;
    // The factors are samples per frame divided by 8, or by 32 for Layer I's four-byte slots. The
    // division must round down before padding is added: 128 kbps at 44100 Hz gives 144 * 128000 /
    // 44100 = 417 bytes, or 418 with padding.
    const std::uint64_t bitsPerSecond = std::uint64_t(bitrateKbps) * 1000;
    if (layer == 1)
        return std::uint32_t((12 * bitsPerSecond / sampleRate + (padding ? 1 : 0)) * 4);
    const int perSlot = (layer == 3 && lowSampling(version)) ? 72 : 144;
    return std::uint32_t(perSlot * bitsPerSecond / sampleRate + (padding ? 1 : 0));
}

int FrameHeader::sideInfoLength() const
{
    if (lowSampling(version))
        return channels() == 1 ? 9 : 17;
    return channels() == 1 ? 17 : 32;
}

std::optional<FrameHeader> parseFrameHeader(std::span<const std::uint8_t> bytes)
{
    // The sync is eleven set bits, not twelve, because MPEG-2.5 clears the twelfth.
    if (bytes.size() < 4 || bytes[0] != 0xFF || (bytes[1] & 0xE0) != 0xE0)
        return std::nullopt;
    const int versionBits = (bytes[1] >> 3) & 3;
    const int layerBits = (bytes[1] >> 1) & 3;
    const int bitrateBits = bytes[2] >> 4;
    const int rateBits = (bytes[2] >> 2) & 3;
    // Besides rejecting reserved values, this keeps the lookups below in range: 15 bitrate
    // columns, 3 rate columns and a layer of at least 1. Bitrate index 0 passes as free format.
    if (versionBits == 1 || layerBits == 0 || bitrateBits == 15 || rateBits == 3 ||
        (bytes[3] & 3) == 2)
        return std::nullopt;

    FrameHeader header;
    header.version = versionBits == 3   ? Version::Mpeg1
                     : versionBits == 2 ? Version::Mpeg2
                                        : Version::Mpeg25;
    header.layer = 4 - layerBits;
    // The bit is inverted in the stream: 0 means that a CRC is present.
    header.crc = (bytes[1] & 1) == 0;
    header.bitrateKbps =
        bitrates[lowSampling(header.version) ? 1 : 0][header.layer - 1][bitrateBits];
    header.sampleRate = sampleRates[versionIndex(header.version)][rateBits];
    header.padding = (bytes[2] >> 1) & 1;
    header.privateBit = bytes[2] & 1;
    header.mode = static_cast<ChannelMode>(bytes[3] >> 6);
    header.modeExtension = (bytes[3] >> 4) & 3;
    header.copyright = (bytes[3] >> 3) & 1;
    header.original = (bytes[3] >> 2) & 1;
    header.emphasis = bytes[3] & 3;
    return header;
}

// The index is not checked; beyond 14 it would read outside the row.
int bitrateForIndex(const FrameHeader& header, int index)
{
    return bitrates[lowSampling(header.version) ? 1 : 0][header.layer - 1][index];
}

int bitrateIndex(const FrameHeader& header, int kbps)
{
    const auto& row = bitrates[lowSampling(header.version) ? 1 : 0][header.layer - 1];
    // The search starts at 1 because column 0 is free format, whose index is also the answer for a
    // rate not in the row.
    for (int index = 1; index < 15; ++index) {
        if (row[index] == kbps)
            return index;
    }
    return 0;
}

// A sample rate not in the version's row is written as index 0, and an unlisted bitrate as free
// format. MPEG-1 Layer III at 128 kbps and 44100 Hz, plain stereo without CRC, gives 0xFFFB9000.
std::uint32_t encodeFrameHeader(const FrameHeader& header)
{
    static constexpr int versionBits[] = {3, 2, 0};
    int rateBits = 0;
    for (int i = 0; i < 3; ++i) {
        if (sampleRates[versionIndex(header.version)][i] == header.sampleRate)
            rateBits = i;
    }
    std::uint32_t word = 0xFFE00000u;
    word |= std::uint32_t(versionBits[versionIndex(header.version)]) << 19;
    word |= std::uint32_t(4 - header.layer) << 17;
    word |= header.crc ? 0u : 1u << 16;
    word |= std::uint32_t(bitrateIndex(header, header.bitrateKbps)) << 12;
    word |= std::uint32_t(rateBits) << 10;
    word |= std::uint32_t(header.padding) << 9;
    word |= std::uint32_t(header.privateBit) << 8;
    word |= std::uint32_t(header.mode) << 6;
    word |= std::uint32_t(header.modeExtension) << 4;
    word |= std::uint32_t(header.copyright) << 3;
    word |= std::uint32_t(header.original) << 2;
    word |= std::uint32_t(header.emphasis);
    return word;
}

bool sameStream(const FrameHeader& first, const FrameHeader& next)
{
    // Bitrate is left out so that variable bitrate streams pass, and channels are compared by
    // count so that frames may switch between stereo and joint stereo.
    return first.version == next.version && first.layer == next.layer &&
           first.sampleRate == next.sampleRate && first.channels() == next.channels() &&
           first.freeFormat() == next.freeFormat();
}

std::string formatText(const FrameHeader& header)
{
    static const char* const versions[] = {"MPEG-1", "MPEG-2", "MPEG-2.5"};
    static const char* const layers[] = {"I", "II", "III"};
    // 44100 is "44.1", 8000 is "8".
    std::string rate = std::to_string(header.sampleRate / 1000);
    // Adding 1000 and dropping the first digit keeps leading zeros: 22050 leaves 50, then "1050",
    // then "050", and ends as "22.05".
    if (const int rest = header.sampleRate % 1000) {
        rate += '.' + std::to_string(rest + 1000).substr(1);
        rate.erase(rate.find_last_not_of('0') + 1);
    }
    return std::string(versions[versionIndex(header.version)]) + " Layer " +
           layers[(header.layer >= 1 && header.layer <= 3 ? header.layer : 3) - 1] + ", " + rate +
           " kHz, " + (header.channels() == 1 ? "mono" : "stereo");
}

} // namespace trackfuse::mpeg
