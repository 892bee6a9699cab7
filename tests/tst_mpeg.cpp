// The MPEG frame library on hand-made bytes: header fields and lengths, tag lengths, the
// scanner over junk and tags, the header frame read, rewritten and written, the seek points.
#include "mpeg/FrameScanner.h"
#include "mpeg/InfoHeader.h"
#include "mpeg/SeekPoints.h"
#include "mpeg/Tags.h"

#include <QTest>

#include <cstring>
#include <vector>

using namespace trackfuse::mpeg;
using Bytes = std::vector<std::uint8_t>;

// QTest carries column values in QVariant, so the vector type must be registered before addColumn
// and QFETCH can use it. The macro specializes a Qt template and has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Bytes)

namespace {

// Most significant byte first, as in a stream: 0xFFFB9064 becomes FF FB 90 64.
Bytes word(std::uint32_t header)
{
    return {std::uint8_t(header >> 24), std::uint8_t(header >> 16), std::uint8_t(header >> 8),
            std::uint8_t(header)};
}

// One frame of `header`, its body zero (no byte of it looks like a sync), `length` bytes
// for free format.
Bytes frame(std::uint32_t header, std::size_t length = 0)
{
    Bytes bytes = word(header);
    // The result is used unchecked, so the header must be a valid one. A free-format header parses
    // to length 0, and without an explicit `length` the resize would drop even the four header
    // bytes.
    const auto parsed = parseFrameHeader(bytes);
    bytes.resize(length ? length : parsed->length(), 0);
    return bytes;
}

// Takes the left side by value, so a chain of parts grows one buffer. + binds tighter than <<,
// which lets the data rows join parts without parentheses.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Copies up to the terminating zero and leaves it out. Fields that contain zero bytes are
// therefore appended as Bytes{...} and not written into the string.
Bytes text(const char* value)
{
    return Bytes(value, value + std::strlen(value));
}

// bodySize leaves out the 10-byte header and the 10-byte footer, as the tag's own size field does.
// With a footer, a body of 300 makes 320 bytes.
Bytes id3v2(std::uint32_t bodySize, bool footer = false)
{
    Bytes bytes = text("ID3") + Bytes{4, 0, std::uint8_t(footer ? 0x10 : 0)};
    // The size is syncsafe: four groups of 7 bits, highest first, with the top bit clear. 200000
    // is written as 00 0C 1A 40.
    for (int shift = 21; shift >= 0; shift -= 7)
        bytes.push_back(std::uint8_t((bodySize >> shift) & 0x7F));
    bytes.resize(10 + bodySize, 0);
    return footer ? bytes + text("3DI") + Bytes(7, 0) : bytes;
}

// The tag has a fixed length of 128 bytes, mark included, and sits at the very end of a file, so
// rows append it last.
Bytes id3v1()
{
    Bytes bytes = text("TAG");
    bytes.resize(128, ' ');
    return bytes;
}

// The whole block is items + 64 bytes long, though its size field says items + 32. For 200 items
// bytes that is 264, which with an ID3v1 tag gives the 392 in the scan table.
Bytes apev2(std::uint32_t items)
{
    // Header and footer each 32 bytes; the size counts the items and the footer.
    const auto block = [&](bool header) {
        Bytes bytes = text("APETAGEX") + Bytes{0xD0, 0x07, 0, 0};
        const std::uint32_t size = items + 32;
        // Bit 31 says the tag has a header; bit 29 marks this block as that header and not the
        // footer. It is the one difference between the two blocks.
        const std::uint32_t flags = 0x80000000u | (header ? 0x20000000u : 0);
        // APE numbers are little-endian, the reverse of the MPEG and ID3v2 fields above.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(std::uint8_t(size >> (8 * i)));
        bytes = bytes + Bytes{1, 0, 0, 0};
        for (int i = 0; i < 4; ++i)
            bytes.push_back(std::uint8_t(flags >> (8 * i)));
        bytes.resize(32, 0);
        return bytes;
    };
    return block(true) + Bytes(items, 'x') + block(false);
}

Bytes lyrics3v2(std::size_t body)
{
    Bytes bytes = text("LYRICSBEGIN") + Bytes(body, 'l');
    // Six decimal digits that count LYRICSBEGIN and the body but not themselves or the end mark. A
    // body of 50 gives 000061, and the block takes 61 + 6 + 9 = 76 bytes.
    const std::string size =
        QString::number(qulonglong(bytes.size())).rightJustified(6, QLatin1Char('0')).toStdString();
    return bytes + text(size.c_str()) + text("LYRICS200");
}

constexpr std::uint32_t mpeg1Layer3 = 0xFFFB9064;       // 128 kbps, 44.1 kHz, joint stereo
constexpr std::uint32_t mpeg1Layer3Padded = 0xFFFB9264; // the same with padding
constexpr std::uint32_t mpeg1Layer3Crc = 0xFFFA9064;    // the same with a CRC
constexpr std::uint32_t mpeg1Layer3At192 = 0xFFFBB064;  // 192 kbps
constexpr std::uint32_t mpeg2Layer3Mono = 0xFFF380C4;   // 64 kbps, 22.05 kHz, mono
constexpr std::uint32_t mpeg1Layer3Free = 0xFFFB0064;   // free format
// Free format with the padding bit set, which in Layer III adds one byte: 601 against 600 in the
// scan table.
constexpr std::uint32_t mpeg1Layer3FreePadded = 0xFFFB0264;

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the rows for the slot
// of the same name. The inputs are built in memory, so no test needs a file or an encoder.
class tst_Mpeg : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows that are not valid carry zeros in the remaining columns just to fill them; the test
    // returns before it compares those.
    void parsesFrameHeaders_data()
    {
        QTest::addColumn<quint32>("header");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("layer");
        QTest::addColumn<int>("kbps");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<bool>("crc");
        QTest::addColumn<uint>("length");
        QTest::addColumn<int>("samples");
        const int v1 = int(Version::Mpeg1), v2 = int(Version::Mpeg2), v25 = int(Version::Mpeg25);
        // Layer III at MPEG-1 takes 144 * bitrate / rate bytes, rounded down: 144 * 128000 / 44100
        // = 417.9, so 417. The padding bit makes it 418.
        QTest::newRow("MPEG-1 III 128k") << quint32(mpeg1Layer3) << true << v1 << 3 << 128 << 44100
                                         << 2 << false << 417u << 1152;
        QTest::newRow("padded") << quint32(mpeg1Layer3Padded) << true << v1 << 3 << 128 << 44100
                                << 2 << false << 418u << 1152;
        QTest::newRow("CRC") << quint32(mpeg1Layer3Crc) << true << v1 << 3 << 128 << 44100 << 2
                             << true << 417u << 1152;
        QTest::newRow("MPEG-1 III 320k 32 kHz") << quint32(0xFFFBE8C4) << true << v1 << 3 << 320
                                                << 32000 << 1 << false << 1440u << 1152;
        // MPEG-2 Layer III has half the samples per frame, so the factor is 72 and not 144: 72 *
        // 64000 / 22050 gives 208.
        QTest::newRow("MPEG-2 III mono") << quint32(mpeg2Layer3Mono) << true << v2 << 3 << 64
                                         << 22050 << 1 << false << 208u << 576;
        QTest::newRow("MPEG-2.5 III 8 kHz")
            << quint32(0xFFE31840) << true << v25 << 3 << 8 << 8000 << 2 << false << 72u << 576;
        QTest::newRow("MPEG-1 II 192k 48 kHz")
            << quint32(0xFFFDA404) << true << v1 << 2 << 192 << 48000 << 2 << false << 576u << 1152;
        QTest::newRow("MPEG-1 I 32k 44.1 kHz")
            << quint32(0xFFFF1000) << true << v1 << 1 << 32 << 44100 << 2 << false << 32u << 384;
        QTest::newRow("MPEG-2 I padded")
            << quint32(0xFFF71200) << true << v2 << 1 << 32 << 22050 << 2 << false << 72u << 384;
        // Bitrate index 0 is valid but names no bitrate, so the header cannot tell the frame's
        // length. Both fields read 0, and callers must find the length another way.
        QTest::newRow("free format") << quint32(mpeg1Layer3Free) << true << v1 << 3 << 0 << 44100
                                     << 2 << false << 0u << 1152;
        QTest::newRow("no sync") << quint32(0xFFEB9064) << false << 0 << 0 << 0 << 0 << 0 << false
                                 << 0u << 0;
        QTest::newRow("reserved version") << quint32(0xFFEB9064 | 0x00080000) << false << 0 << 0
                                          << 0 << 0 << 0 << false << 0u << 0;
        QTest::newRow("reserved layer")
            << quint32(0xFFF99064) << false << 0 << 0 << 0 << 0 << 0 << false << 0u << 0;
        // Index 15 is forbidden, unlike index 0 above, and has to fail the parse.
        QTest::newRow("bad bitrate")
            << quint32(0xFFFBF064) << false << 0 << 0 << 0 << 0 << 0 << false << 0u << 0;
        QTest::newRow("reserved rate")
            << quint32(0xFFFB9C64) << false << 0 << 0 << 0 << 0 << 0 << false << 0u << 0;
        QTest::newRow("reserved emphasis")
            << quint32(0xFFFB9066) << false << 0 << 0 << 0 << 0 << 0 << false << 0u << 0;
    }
    void parsesFrameHeaders()
    {
        QFETCH(quint32, header);
        QFETCH(bool, valid);
        const auto parsed = parseFrameHeader(word(header));
        QCOMPARE(parsed.has_value(), valid);
        if (!valid)
            return;
        QTEST(int(parsed->version), "version");
        QTEST(parsed->layer, "layer");
        QTEST(parsed->bitrateKbps, "kbps");
        QTEST(parsed->sampleRate, "rate");
        QTEST(parsed->channels(), "channels");
        QTEST(parsed->crc, "crc");
        QTEST(uint(parsed->length()), "length");
        QTEST(parsed->samplesPerFrame(), "samples");
        // Encoding must give back the same 32 bits, so the parsed form has to keep the fields not
        // compared above as well, such as emphasis and the mode extension.
        QCOMPARE(encodeFrameHeader(*parsed), header);
        // Three bytes are one short of a header and must be refused without reading past the end.
        QVERIFY(!parseFrameHeader(Bytes{0xFF, 0xFB, 0x90}));
    }

    void measuresId3v2_data()
    {
        QTest::addColumn<Bytes>("bytes");
        QTest::addColumn<qulonglong>("length");
        QTest::newRow("none") << frame(mpeg1Layer3) << 0ull;
        QTest::newRow("tag") << id3v2(1000) << 1010ull;
        QTest::newRow("tag with footer") << id3v2(300, true) << 320ull;
        QTest::newRow("large syncsafe size") << id3v2(200000) << 200010ull;
        Bytes broken = id3v2(100);
        // Byte 7 is the second of the four size bytes at 6 to 9. With its top bit set the size is
        // not syncsafe, and the length must be 0, as for no tag.
        broken[7] = 0x80;
        QTest::newRow("size not syncsafe") << broken << 0ull;
        QTest::newRow("too short") << text("ID3") << 0ull;
    }
    void measuresId3v2()
    {
        QFETCH(Bytes, bytes);
        QTEST(qulonglong(id3v2Length(bytes)), "length");
    }

    void scansFrames_data()
    {
        QTest::addColumn<Bytes>("bytes");
        QTest::addColumn<int>("frames");
        QTest::addColumn<qulonglong>("junk");
        QTest::addColumn<qulonglong>("tags");
        const Bytes a = frame(mpeg1Layer3);
        const Bytes b = frame(mpeg1Layer3Padded);
        // Padded and unpadded frames alternate, as in a real 44.1 kHz stream, so a scanner that
        // assumed one fixed length would lose its place. The five take 3 * 417 + 2 * 418 = 2087
        // bytes.
        const Bytes five = a + b + a + b + a;
        QTest::newRow("frames") << five << 5 << 0ull << 0ull;
        QTest::newRow("empty") << Bytes{} << 0 << 0ull << 0ull;
        QTest::newRow("tags at both ends") << id3v2(500) + five + id3v1() << 5 << 0ull << 638ull;
        QTest::newRow("tag inside") << a + a + id3v2(90) + a << 3 << 0ull << 100ull;
        // The stream starts where four frames in a row agree; after junk inside it, two do.
        const Bytes four = a + b + a + b;
        QTest::newRow("junk between frames")
            << four + Bytes(77, 0x11) + a + a << 6 << 77ull << 0ull;
        // The two leading frames fall short of the four that start a stream before the junk, so
        // their 834 bytes count as junk with the 77.
        QTest::newRow("two frames, then junk, then the stream")
            << a + a + Bytes(77, 0x11) + four + a << 5 << 77ull + 2 * 417 << 0ull;
        // A header in the junk that the next header does not confirm is junk too.
        QTest::newRow("false sync in junk")
            << four + Bytes(10, 0) + word(mpeg1Layer3) + Bytes(30, 0) + a + a << 6 << 44ull << 0ull;
        // The first frame counts only once the next header confirms it.
        QTest::newRow("unconfirmed first frame") << a + Bytes(9, 0) + a + a << 2 << 426ull << 0ull;
        // A stray byte after every second frame hides no frame, from the first on.
        const Bytes pair = a + b + Bytes(1, 0x01);
        QTest::newRow("a stray byte after every second frame")
            << pair + pair + pair << 6 << 3ull << 0ull;
        // The 0xFF bytes run into the real sync: FF FF FB 90 looks like a sync too, but has the
        // forbidden bitrate index 15. The scanner must move on a byte at a time.
        QTest::newRow("junk before the first frame") << Bytes(5, 0xFF) + five << 5 << 5ull << 0ull;
        // A valid header is not enough: the frame's 417 bytes must all be there, so the 100-byte
        // stump is junk.
        QTest::newRow("truncated last frame")
            << five + Bytes(a.begin(), a.begin() + 100) << 5 << 100ull << 0ull;
        QTest::newRow("APEv2 and ID3v1") << five + apev2(200) + id3v1() << 5 << 0ull << 392ull;
        QTest::newRow("Lyrics3 v2 and ID3v1")
            << five + lyrics3v2(50) + id3v1() << 5 << 0ull << (50ull + 11 + 15 + 128);
        QTest::newRow("Lyrics3 v1")
            << five + text("LYRICSBEGIN") + Bytes(40, 'l') + text("LYRICSEND") << 5 << 0ull
            << 60ull;
        // The extended block is 227 bytes and stands directly before the ID3v1 tag, which makes
        // 355 together. Its mark begins with TAG too, so the two must be told apart by position
        // and length.
        Bytes extended = text("TAG+");
        extended.resize(227, ' ');
        QTest::newRow("extended ID3v1") << five + extended + id3v1() << 5 << 0ull << 355ull;
        // The headers give no length, so it has to come from the distance between them, with the
        // padding byte allowed for. The last frame has a tag after it instead of a header.
        QTest::newRow("free format")
            << frame(mpeg1Layer3Free, 600) + frame(mpeg1Layer3FreePadded, 601) +
                   frame(mpeg1Layer3Free, 600) + id3v1()
            << 3 << 0ull << 128ull;
        // Bitrates change freely inside one stream; another sample rate is another stream.
        QTest::newRow("bitrate change") << a + frame(mpeg1Layer3At192) + a << 3 << 0ull << 0ull;
        // These two frames agree with each other but not with the stream already running, so their
        // 2 * 208 bytes are junk.
        const Bytes other = frame(mpeg2Layer3Mono);
        QTest::newRow("another stream") << four + other + other << 4 << 416ull << 0ull;
    }
    void scansFrames()
    {
        QFETCH(Bytes, bytes);
        QFETCH(int, frames);
        MemorySource source(bytes);
        FrameScanner scanner(source, 0, bytes.size());
        int found = 0;
        std::uint64_t covered = 0;
        while (const auto frame = scanner.next()) {
            // A frame must lie wholly inside the data, since callers copy `length` bytes from
            // `offset`.
            QVERIFY(frame->offset + frame->length <= bytes.size());
            covered += frame->length;
            ++found;
        }
        QCOMPARE(found, frames);
        QTEST(qulonglong(scanner.junkBytes()), "junk");
        QTEST(qulonglong(scanner.tagBytes()), "tags");
        // Frames, junk and tags must add up to the input, so no byte is lost or counted twice. For
        // tags at both ends that is 2087 + 0 + 638 = 2725.
        QCOMPARE(covered + scanner.junkBytes() + scanner.tagBytes(), bytes.size());
        // Once the end is reached, a further call must again return nothing.
        QVERIFY(!scanner.next());
    }

    void writesAndReadsHeaderFrames_data()
    {
        QTest::addColumn<quint32>("like");
        QTest::addColumn<bool>("constant");
        QTest::newRow("MPEG-1 stereo, Xing") << quint32(mpeg1Layer3) << false;
        QTest::newRow("MPEG-1 stereo, Info") << quint32(mpeg1Layer3) << true;
        QTest::newRow("MPEG-2 mono") << quint32(mpeg2Layer3Mono) << false;
        QTest::newRow("from a CRC stream") << quint32(mpeg1Layer3Crc) << true;
        QTest::newRow("from free format") << quint32(mpeg1Layer3Free) << false;
    }
    // Makes a header frame, reads it back, then rewrites it in place and reads it again, so the
    // writer, the reader and the rewriter are checked against one another.
    void writesAndReadsHeaderFrames()
    {
        QFETCH(quint32, like);
        QFETCH(bool, constant);
        SeekPoints points;
        for (std::uint64_t i = 0; i < 10000; ++i)
            points.add(i * 417);
        FreshHeader fresh;
        fresh.like = *parseFrameHeader(word(like));
        fresh.constant = constant;
        fresh.frames = 10000;
        // The size of the audio alone. The tag read back counts the header frame too, hence the
        // written.size() added in the comparison below.
        fresh.audioBytes = 10000 * 417;
        fresh.points = &points;
        fresh.delay = 576;
        fresh.padding = 1234;
        fresh.bitrateKbps = 128;
        const Bytes written = writeInfoFrame(fresh);
        QVERIFY(!written.empty());
        const auto header = parseFrameHeader(written);
        QVERIFY(header);
        QCOMPARE(written.size(), std::size_t(header->length()));
        // A header frame made from a free-format stream needs a real bitrate to state its own
        // length, so it cannot match that stream and is let through here.
        QVERIFY(sameStream(fresh.like, *header) || fresh.like.freeFormat());
        QVERIFY(!header->crc);
        // A constant stream's header frame keeps its bitrate. A variable one may take another, for
        // instance to make room for the tag.
        if (constant && !fresh.like.freeFormat())
            QCOMPARE(header->bitrateKbps, fresh.like.bitrateKbps);

        const auto info = readInfoHeader(written, *header);
        QVERIFY(info);
        QCOMPARE(info->kind, constant ? InfoKind::Info : InfoKind::Xing);
        QCOMPARE(info->frames.value(), 10000u);
        QCOMPARE(info->bytes.value(), std::uint32_t(written.size() + 10000 * 417));
        QVERIFY(info->lame);
        QVERIFY(info->lame->tagCrcValid);
        QCOMPARE(info->lame->delay, 576);
        QCOMPARE(info->lame->padding, 1234);
        QCOMPARE(info->lame->musicLength, info->bytes.value());
        // Evenly sized frames: entry i sits near i% of the bytes.
        const auto& table = info->seekTable.value();
        QCOMPARE(table[0], std::uint8_t(0));
        // Table entries are in 256ths of the stream, so entry 50 should be 128. One step either
        // way is allowed for rounding and for seek points that do not fall on the exact frame.
        for (int i = 1; i < 100; ++i)
            QVERIFY2(std::abs(int(table[i]) - i * 256 / 100) <= 1, qPrintable(QString::number(i)));

        // Rewritten for a longer stream: same size, new counts, a valid CRC again.
        Bytes rewritten = written;
        StreamFacts facts;
        facts.frames = 20000;
        // Here the header frame is part of the count, unlike audioBytes above.
        facts.bytes = 20000 * 417 + std::uint32_t(written.size());
        facts.points = &points;
        facts.padding = 99;
        // Flipping this must turn the mark from Info to Xing or back, without moving the tag.
        facts.constant = !constant;
        QVERIFY(rewriteInfoHeader(rewritten, *header, facts));
        QCOMPARE(rewritten.size(), written.size());
        QCOMPARE(Bytes(rewritten.begin(), rewritten.begin() + 4),
                 Bytes(written.begin(), written.begin() + 4));
        const auto again = readInfoHeader(rewritten, *header);
        QVERIFY(again);
        QCOMPARE(again->kind, constant ? InfoKind::Xing : InfoKind::Info);
        QCOMPARE(again->frames.value(), 20000u);
        QCOMPARE(again->bytes.value(), facts.bytes);
        QVERIFY(again->lame->tagCrcValid);
        QCOMPARE(again->lame->padding, 99);
        // StreamFacts was given no delay, so the value already in the tag must survive while the
        // padding beside it changes.
        QCOMPARE(again->lame->delay, 576);
        QCOMPARE(again->lame->musicLength, facts.bytes);
    }

    void rewritesVbri()
    {
        // A VBRI frame: 10 entries of 2 bytes, scale 1, 4 frames each.
        Bytes bytes = frame(mpeg1Layer3);
        const Bytes vbri = text("VBRI") + Bytes{0, 1, 0x04, 0x51, 0, 75} + Bytes{0, 0, 0x41, 0x6A} +
                           Bytes{0, 0, 0, 40} + Bytes{0, 10, 0, 1} + Bytes{0, 2, 0, 4};
        // VBRI sits 32 bytes after the 4-byte header. Its fixed fields take 26 bytes, so the table
        // begins at 62; its entries are still zero here.
        std::copy(vbri.begin(), vbri.end(), bytes.begin() + 36);
        const auto header = *parseFrameHeader(bytes);
        const auto info = readInfoHeader(bytes, header);
        QVERIFY(info);
        QCOMPARE(info->kind, InfoKind::Vbri);
        QCOMPARE(info->frames.value(), 40u);
        QCOMPARE(info->vbriEntries, std::uint16_t(10));

        // 1000 frames of 417 bytes after the header frame: each entry must cover 100 frames,
        // 41,700 bytes, which needs a scale of 2 in 16 bits.
        SeekPoints points(64);
        // Offsets start at 417 because the header frame comes first in the stream.
        for (std::uint64_t i = 0; i < 1000; ++i)
            points.add(417 + i * 417);
        StreamFacts facts;
        facts.frames = 1000;
        facts.bytes = 417 + 1000 * 417;
        facts.points = &points;
        QVERIFY(rewriteInfoHeader(bytes, header, facts));
        const auto again = readInfoHeader(bytes, header);
        QCOMPARE(again->frames.value(), 1000u);
        QCOMPARE(again->bytes.value(), facts.bytes);
        // The table cannot grow inside the frame, so its ten entries must each span enough frames
        // to reach the end.
        QVERIFY(again->vbriFramesPerEntry * again->vbriEntries >= 1000);
        // Exact offsets are kept just for multiples of the stride. An entry with another span
        // would end at a frame whose offset is not known.
        QCOMPARE(again->vbriFramesPerEntry % points.stride(), 0u);
        std::uint64_t total = 0;
        for (int k = 0; k < 10; ++k) {
            const std::size_t at = 36 + 26 + 2 * k;
            total += (std::uint64_t(bytes[at]) << 8 | bytes[at + 1]) * again->vbriScale;
        }
        // Dividing by the scale may round each entry down, so the sum can fall short by up to one
        // scale unit per entry, 20 bytes at a scale of 2, but must not pass the end.
        QVERIFY2(total <= facts.bytes && total + 10 * again->vbriScale >= facts.bytes,
                 qPrintable(QString::number(total)));
    }

    void findsTheTagAfterACrc()
    {
        // Some encoders count the CRC before the tag; others do not.
        for (const std::size_t at : {std::size_t(36), std::size_t(38)}) {
            // A new frame for each position, or the tag written at 36 would still be there, and be
            // found first, when 38 is tried.
            Bytes bytes = frame(mpeg1Layer3Crc);
            const Bytes tag = text("Xing") + Bytes{0, 0, 0, 1, 0, 0, 0, 7};
            std::copy(tag.begin(), tag.end(), bytes.begin() + std::ptrdiff_t(at));
            const auto info = readInfoHeader(bytes, *parseFrameHeader(bytes));
            QVERIFY(info);
            QCOMPARE(info->offset, at);
            QCOMPARE(info->frames.value(), 7u);
            // The flags field has just the frame-count bit set, so the other fields must come back
            // absent and not as zeros.
            QVERIFY(!info->bytes && !info->seekTable && !info->lame);
        }
        QVERIFY(!readInfoHeader(frame(mpeg1Layer3), *parseFrameHeader(word(mpeg1Layer3))));
    }

    void computesTheTagCrc()
    {
        // CRC-16/ARC's check value.
        const Bytes check = text("123456789");
        QCOMPARE(lameCrc16(check), std::uint16_t(0xBB3D));
        // The second argument carries on from an earlier result, so a CRC taken over 1234 and then
        // 56789 must equal the one over the whole.
        QCOMPARE(lameCrc16(Bytes(check.begin() + 4, check.end()),
                           lameCrc16(Bytes(check.begin(), check.begin() + 4))),
                 std::uint16_t(0xBB3D));
    }

    void keepsSeekPointsBounded_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("count");
        QTest::newRow("fits") << 64 << 50;
        // 64 and 65 stand on the two sides of the limit: the last count that fits with every
        // offset kept, and the first that forces a wider stride.
        QTest::newRow("exactly full") << 64 << 64;
        QTest::newRow("one more") << 64 << 65;
        QTest::newRow("many times over") << 64 << 100000;
        QTest::newRow("odd capacity") << 7 << 1000;
    }
    void keepsSeekPointsBounded()
    {
        QFETCH(int, capacity);
        QFETCH(int, count);
        // The braces matter: with parentheses this line would declare a function taking a
        // parameter named capacity.
        SeekPoints points{std::size_t(capacity)};
        // The uneven steps make an offset taken from the wrong frame show up, while the order
        // stays rising because the extra is below 13. Frame 5 lies at 2000 + 25 % 13 = 2012.
        const auto offsetOf = [](std::uint64_t i) { return i * 400 + (i * i) % 13; };
        for (int i = 0; i < count; ++i)
            points.add(offsetOf(std::uint64_t(i)));
        QCOMPARE(points.count(), std::uint64_t(count));
        QVERIFY(points.count() <= points.stride() * std::uint64_t(capacity));
        for (std::uint64_t i = 0; i < points.count(); ++i) {
            const std::uint64_t kept = points.offsetBefore(i);
            // Between kept points the answer is the nearest one before: with a stride of 2, frame
            // 3 gives frame 2's offset, 804.
            QCOMPARE(kept, offsetOf(i - i % points.stride()));
        }
        for (std::uint64_t i = 0; i < points.count(); i += points.stride())
            QCOMPARE(points.offsetOf(i), offsetOf(i));
    }
};

// Runs without an application object, which is enough as long as no test needs an event loop.
QTEST_APPLESS_MAIN(tst_Mpeg)
#include "tst_mpeg.moc"
