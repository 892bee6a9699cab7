// Checks the committed pictures in assets/: what the controls load through the resource
// system, and what the files on disk hold (bit depths, palettes, icon directories).

#include "engine/Assets.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QSet>
#include <QtEndian>
#include <QtTest>

namespace {

// Opaque magenta. The alpha byte is ff because QImage::pixel gives opaque pixels alpha 255, and
// the comparisons are exact.
constexpr QRgb kKey = 0xffff00ff;

// One expected colour at one pixel, counted from the top left corner of the whole picture.
struct Probe
{
    int x, y;
    QRgb rgb;
    bool operator==(const Probe&) const = default;
};
using Probes = QList<Probe>;

// The result has alpha 255, so it compares equal to what QImage::pixel returns for an opaque pixel
// of that colour.
QRgb rgb(int r, int g, int b)
{
    return qRgb(r, g, b);
}

// Reads the file from the source tree and not from the resources, so both can be compared. An
// unreadable file gives an empty array.
QByteArray diskBytes(const QString& name)
{
    QFile f(QStringLiteral(TRACKFUSE_SOURCE_DIR "/assets/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The caller must have made sure that two bytes exist at this offset; nothing is checked here. The
// offset need not be aligned.
quint16 le16(const QByteArray& b, int at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

// As le16, but four bytes must exist at the offset.
quint32 le32(const QByteArray& b, int at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

// One line naming place and colour, so a failing comparison says where it failed.
QString describe(int x, int y, QRgb c)
{
    // The alpha is part of the text: describe(3, 1, kKey) gives "(3,1) #ffff00ff". Two texts are
    // equal only when place, colour and alpha all agree.
    return QStringLiteral("(%1,%2) %3")
        .arg(x)
        .arg(y)
        .arg(QColor::fromRgba(c).name(QColor::HexArgb));
}

struct IcoEntry
{
    int width, height, bits;
};

// Walks the icon directory by hand, because a decoded QImage no longer tells the stored bit depth.
// A wrong header or an entry pointing past the end gives an empty list, which callers notice by
// checking that list's size.
QList<IcoEntry> icoEntries(const QByteArray& b)
{
    QList<IcoEntry> out;
    // The six header bytes hold a reserved 0, the type 1 for icons and the number of entries. The
    // size is tested first so that the reads stay inside the array.
    if (b.size() < 6 || le16(b, 0) != 0 || le16(b, 2) != 1)
        return out;
    for (int i = 0; i < le16(b, 4); ++i) {
        // Entries are 16 bytes each and follow the header, so entry 1 starts at 6 + 16 = 22.
        const int at = 6 + 16 * i;
        if (b.size() < at + 16)
            return {};
        // The cast matters because QByteArray holds char, which may be signed: a byte of 128 would
        // otherwise come out negative. A stored 0 means 256, as one byte cannot hold that size.
        const int w = quint8(b[at]), h = quint8(b[at + 1]);
        const quint32 offset = le32(b, at + 12);
        // The 40 bytes of a bitmap header must fit behind the offset, or reading its bit count at
        // offset 14 could run past the end.
        if (b.size() < qsizetype(offset) + 40)
            return {};
        // The bitmap header's own bit count is what readers use.
        out.append({w ? w : 256, h ? h : 256, le16(b, int(offset) + 14)});
    }
    return out;
}

// Decodes each picture of an icon file in directory order, so index i here matches index i of
// icoEntries. Converting to ARGB32 lets pixels be compared whatever depth they were stored in.
QList<QImage> icoImages(const QByteArray& bytes)
{
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf, "ico");
    QList<QImage> out;
    for (int i = 0; i < reader.imageCount(); ++i) {
        // The reader must be moved to the wanted picture before read(), which decodes the current
        // one.
        reader.jumpToImage(i);
        out.append(reader.read().convertToFormat(QImage::Format_ARGB32));
    }
    return out;
}

// Only fully opaque pixels count, so the hidden colour of a transparent pixel does not use up a
// palette place in the limits checked below.
QSet<QRgb> opaqueColours(const QImage& img)
{
    QSet<QRgb> out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) == 255)
                out.insert(img.pixel(x, y));
    return out;
}

// Weighted brightness without the division by 1000, so it stays in whole numbers: white gives
// 255000. Only comparisons between two results make sense.
int luminance(QRgb c)
{
    return qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114;
}

} // namespace

// Lets a Probe travel through QVariant. The macro has to stand at global scope, hence outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Probe)

class TestAssets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // For a name ending in _data, Qt Test calls that slot first to fill the table and then runs
    // the slot without the suffix once per row.
    void picture_data();
    void picture();
    void roundedTitleCorners_data();
    void roundedTitleCorners();
    void noKeyColourElsewhere_data();
    void noKeyColourElsewhere();
    void sideBorderRows_data();
    void sideBorderRows();
    void bottomBorderJoinsSides_data();
    void bottomBorderJoinsSides();
    void commandButtonCells();
    void titleButtonGlyphs_data();
    void titleButtonGlyphs();
    void defaultIcon();
    void mainWindowIcon();
    void programIcon();
    void readPictureBySuffixOrContent_data();
    void readPictureBySuffixOrContent();
    void sharedPictureKeepsItsPixels();
};

// Runs once before the other tests. A failed check here keeps them from running, so a missing
// image plugin shows as one clear message instead of many broken icons.
void TestAssets::initTestCase()
{
    engine::initAssets();
    engine::initAssets(); // a second call must do no harm
    QVERIFY2(QImageReader::supportedImageFormats().contains("ico"),
             "Qt's ICO image plugin is not installed");
}

void TestAssets::picture_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<Probes>("probes");

    // The file name serves both as the row's tag and as its first column, so a failure names the
    // picture.
    auto row = [](const char* file, int w, int h, const char* enc, const Probes& p) {
        QTest::newRow(file) << QString::fromLatin1(file) << w << h << QString::fromLatin1(enc) << p;
    };
    const QRgb topRow1 = rgb(0, 88, 235), band1 = rgb(0, 101, 253);
    // The probes go down the middle column 33, and down the outermost columns 0 and 65 below the
    // rounded corners. The corners themselves are checked by roundedTitleCorners.
    row("imgtop1.bmp", 66, 29, "bmp8",
        {{33, 0, topRow1},
         {32, 0, topRow1},
         {33, 1, rgb(63, 151, 255)},
         {33, 6, rgb(0, 84, 227)},
         {33, 21, band1},
         {33, 22, band1},
         {33, 23, band1},
         {33, 24, band1},
         {33, 28, rgb(0, 67, 207)},
         {0, 5, rgb(0, 50, 193)},
         {0, 28, rgb(0, 26, 207)},
         {65, 5, rgb(0, 50, 193)},
         {65, 28, rgb(0, 26, 207)}});
    const QRgb outer2 = rgb(91, 104, 205);
    row("imgtop2.bmp", 66, 29, "bmp8",
        {{33, 0, rgb(104, 141, 224)},
         {33, 1, rgb(152, 178, 232)},
         {33, 6, rgb(121, 150, 222)},
         {33, 22, rgb(129, 167, 232)},
         {33, 28, rgb(122, 147, 223)},
         {0, 5, outer2},
         {0, 16, outer2},
         {0, 28, outer2},
         {65, 5, outer2},
         {65, 28, outer2}});
    const QRgb maxTop1 = rgb(5, 105, 244), body1 = rgb(0, 82, 228);
    row("imgtopmax1.bmp", 66, 29, "bmp8",
        {{0, 0, maxTop1},
         {33, 0, maxTop1},
         {65, 0, maxTop1},
         {33, 1, rgb(44, 138, 255)},
         {33, 10, body1},
         {33, 20, body1}});
    const QRgb maxTop2 = rgb(112, 148, 221), body2 = rgb(122, 151, 224);
    row("imgtopmax2.bmp", 66, 29, "bmp8",
        {{0, 0, maxTop2},
         {33, 0, maxTop2},
         {65, 0, maxTop2},
         {33, 1, rgb(157, 185, 235)},
         {33, 10, body2},
         {33, 20, body2}});
    // One row across all five columns is enough for the side strips, since sideBorderRows proves
    // that the other rows equal row 0.
    row("imgleft1.bmp", 5, 31, "bmp8",
        {{0, 15, rgb(0, 25, 207)},
         {1, 15, rgb(8, 49, 217)},
         {2, 15, rgb(18, 84, 231)},
         {3, 15, rgb(22, 106, 238)},
         {4, 15, rgb(8, 85, 221)}});
    row("imgleft2.bmp", 5, 31, "bmp8",
        {{0, 15, rgb(91, 104, 205)},
         {1, 15, rgb(116, 128, 220)},
         {2, 15, rgb(117, 137, 222)},
         {3, 15, rgb(117, 140, 221)},
         {4, 15, rgb(117, 140, 220)}});
    row("imgright1.bmp", 5, 31, "bmp8",
        {{0, 15, rgb(0, 72, 241)},
         {1, 15, rgb(0, 61, 220)},
         {2, 15, rgb(0, 45, 190)},
         {3, 15, rgb(0, 29, 160)},
         {4, 15, rgb(0, 19, 140)}});
    row("imgright2.bmp", 5, 31, "bmp8",
        {{0, 15, rgb(117, 134, 220)},
         {1, 15, rgb(117, 135, 221)},
         {2, 15, rgb(115, 130, 217)},
         {3, 15, rgb(109, 116, 205)},
         {4, 15, rgb(79, 83, 188)}});
    // Likewise one column is enough here: bottomBorderJoinsSides compares columns 5 to 43 with
    // column 24 and takes the two ends from the side strips.
    row("imgbottom1.bmp", 49, 5, "bmp8",
        {{24, 0, rgb(0, 72, 241)},
         {24, 1, rgb(0, 61, 221)},
         {24, 2, rgb(0, 46, 191)},
         {24, 3, rgb(0, 30, 160)},
         {24, 4, rgb(0, 19, 140)}});
    row("imgbottom2.bmp", 49, 5, "bmp8",
        {{24, 0, rgb(117, 134, 220)},
         {24, 1, rgb(117, 135, 221)},
         {24, 2, rgb(115, 130, 217)},
         {24, 3, rgb(109, 116, 205)},
         {24, 4, rgb(79, 83, 188)}});
    row("default_icon.ico", 16, 16, "ico4",
        {{8, 2, rgb(0, 146, 220)},
         {6, 3, rgb(0, 61, 185)},
         {8, 8, rgb(255, 251, 240)},
         {0, 8, rgb(128, 128, 128)},
         {1, 8, rgb(160, 160, 164)}});
    // With no probes only size, encoding and equality with the disk file are checked in picture().
    // The pixels of these icons are examined in mainWindowIcon and programIcon.
    row("frmmain_icon.ico", 32, 32, "ico4", {});
    row("program_icon.ico", 16, 16, "ico8", {});
    row("program_icon_16.png", 16, 16, "png8", {});
    row("program_icon_32.png", 32, 32, "png8", {});

    const QRgb border = rgb(0, 60, 116);
    const QRgb white = rgb(255, 255, 255);
    const QRgb hoverSideTop = rgb(254, 223, 154), hoverSideBottom = rgb(249, 180, 53);
    const QRgb blueSideTop = rgb(186, 211, 245), blueSideBottom = rgb(137, 173, 228);
    // Five cells of 18 pixels stand side by side, so they start at x = 0, 18, 36, 54 and 72. The
    // middle column of the pressed cell, for example, is 18 + 9 = 27.
    row("xpcmdbutton.bmp", 90, 21, "bmp8",
        {// normal
         {0, 0, rgb(221, 215, 197)},
         {0, 20, rgb(236, 234, 217)},
         {9, 0, border},
         {9, 20, border},
         {0, 10, border},
         {17, 10, border},
         {9, 1, white},
         {9, 19, rgb(214, 208, 197)},
         // pressed
         {27, 0, border},
         {18, 10, border},
         {27, 1, rgb(209, 204, 193)},
         {27, 10, rgb(226, 225, 217)},
         {27, 19, rgb(242, 241, 238)},
         // disabled
         {36, 0, white},
         {53, 0, white},
         {36, 20, white},
         {53, 20, white},
         {45, 0, rgb(201, 199, 186)},
         {36, 10, rgb(201, 199, 186)},
         {45, 10, rgb(245, 244, 234)},
         // hover
         {54, 10, border},
         {63, 1, rgb(255, 240, 207)},
         {63, 2, rgb(253, 216, 137)},
         {55, 3, hoverSideTop},
         {56, 3, hoverSideTop},
         {70, 3, hoverSideTop},
         {55, 17, hoverSideBottom},
         {69, 17, hoverSideBottom},
         {63, 18, rgb(248, 179, 48)},
         {63, 19, rgb(229, 151, 0)},
         // emphasised
         {72, 10, border},
         {81, 1, rgb(206, 231, 255)},
         {81, 2, rgb(188, 212, 246)},
         {73, 3, blueSideTop},
         {88, 3, blueSideTop},
         {74, 17, blueSideBottom},
         {81, 18, rgb(137, 173, 228)},
         {81, 19, rgb(105, 130, 238)}});

    const QRgb strip = rgb(96, 128, 223);
    for (const char* name : {"xptopbuttons_close.bmp", "xptopbuttons_maximise.bmp",
                             "xptopbuttons_minimise.bmp", "xptopbuttons_restore.bmp"}) {
        const bool close = QByteArray(name).contains("close");
        // One face colour for each of the four 21-pixel cells. Close has its own set; the other
        // three buttons share one.
        const QRgb faces[4] = {close ? rgb(208, 111, 79) : rgb(80, 128, 240),
                               close ? rgb(240, 128, 95) : rgb(95, 144, 255),
                               close ? rgb(176, 79, 32) : rgb(0, 79, 176),
                               close ? rgb(192, 175, 160) : rgb(47, 96, 239)};
        Probes p;
        for (int cell = 0; cell < 4; ++cell) {
            // Three places that the glyph leaves free. For cell 2, which starts at x = 42, they
            // are (45,17), (59,17) and (52,2).
            p.append({21 * cell + 3, 17, faces[cell]});
            p.append({21 * cell + 17, 17, faces[cell]});
            p.append({21 * cell + 10, 2, faces[cell]});
        }
        if (!close) {
            // Only the corners of cell 0 are pinned to an exact colour. titleButtonGlyphs checks
            // the corners of all four cells, close included, with a looser test for blue. The
            // first pair is spelled out to give the list its element type.
            for (auto [x, y] : {std::pair{0, 0}, {20, 0}, {0, 20}, {20, 20}})
                p.append({x, y, strip});
        }
        row(name, 84, 21, "bmp24", p);
    }
}

// Checks each picture three ways: as loaded through the resources, as bytes on disk, and by its
// file header. The header has to be read by hand because decoding can hide how the file was
// stored.
void TestAssets::picture()
{
    QFETCH(QString, file);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, encoding);
    QFETCH(Probes, probes);

    const QImage img = engine::loadAsset(file);
    QVERIFY2(!img.isNull(), qPrintable(file + " is missing from the resources"));
    QCOMPARE(img.size(), QSize(width, height));

    const QByteArray disk = diskBytes(file);
    QVERIFY2(!disk.isEmpty(), qPrintable(file + " is missing from assets/"));
    const QImage fromDisk = QImage::fromData(disk);
    QVERIFY(fromDisk == img); // the compiled resource is the committed file

    if (encoding.startsWith("bmp")) {
        QVERIFY(disk.startsWith("BM"));
        // The file header of 14 bytes and the info header of 40 must be there before the fields at
        // offsets 10, 28 and 46 are read.
        QVERIFY(disk.size() >= 54);
        if (encoding == "bmp8") {
            QCOMPARE(int(le16(disk, 28)), 8);
            // A 256-entry palette: a count of 0 also means all 256.
            const quint32 used = le32(disk, 46);
            QVERIFY2(used == 0 || used == 256, qPrintable(QString::number(used)));
            // Offset 10 holds where the pixels start. With a full palette directly behind the
            // headers that is 14 + 40 + 1024 = 1078, which rules out a longer header or a gap.
            QCOMPARE(le32(disk, 10), quint32(14 + 40 + 256 * 4));
            // The decoded picture must still be indexed, not widened to true colour.
            QCOMPARE(img.format(), QImage::Format_Indexed8);
        } else {
            QCOMPARE(int(le16(disk, 28)), 24);
            QVERIFY(!img.hasAlphaChannel());
        }
    } else if (encoding.startsWith("ico")) {
        const QList<IcoEntry> entries = icoEntries(disk);
        QVERIFY(!entries.isEmpty());
        // Only the first directory entry is compared with the table, as that is the picture whose
        // size the row gives. programIcon looks at the second entry of its file.
        QCOMPARE(entries.first().width, width);
        QCOMPARE(entries.first().height, height);
        QCOMPARE(entries.first().bits, encoding == "ico4" ? 4 : 8);
    } else {
        // The eight signature bytes are followed by a four-byte length, which puts the chunk name
        // at 12. Width and height fill 16 to 23, leaving the bit depth at 24 and the colour type
        // at 25.
        QVERIFY(disk.startsWith("\x89PNG\r\n\x1a\n"));
        QCOMPARE(disk.mid(12, 4), QByteArray("IHDR"));
        QVERIFY(quint8(disk[24]) <= 8); // bit depth
        QCOMPARE(int(disk[25]), 3);     // palette colour type
    }

    for (const Probe& p : probes)
        QCOMPARE(describe(p.x, p.y, img.pixel(p.x, p.y)), describe(p.x, p.y, p.rgb));
}

void TestAssets::roundedTitleCorners_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("active") << "imgtop1.bmp";
    QTest::newRow("inactive") << "imgtop2.bmp";
}

void TestAssets::roundedTitleCorners()
{
    QFETCH(QString, file);
    const QImage img = engine::loadAsset(file);
    QCOMPARE(img.size(), QSize(66, 29));
    // Key pixels at each end of rows 0 to 4; nowhere else.
    const int keysInRow[5] = {5, 3, 2, 1, 1};
    int keys = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            // In row 0, n is 5, so x from 0 to 4 and from 61 to 65 must be key pixels. From row 5
            // on n is 0, and neither half of the next condition can hold.
            const int n = y < 5 ? keysInRow[y] : 0;
            const bool expected = x < n || x >= img.width() - n;
            const bool isKey = img.pixel(x, y) == kKey;
            keys += isKey;
            QVERIFY2(isKey == expected, qPrintable(describe(x, y, img.pixel(x, y))));
        }
    }
    // Counts what was really found, as a cross-check on the table above.
    QCOMPARE(keys, 24);
}

// imgtop1.bmp and imgtop2.bmp are left out because their rounded corners do hold the key colour.
void TestAssets::noKeyColourElsewhere_data()
{
    QTest::addColumn<QString>("file");
    for (const char* f :
         {"imgtopmax1.bmp", "imgtopmax2.bmp", "imgleft1.bmp", "imgleft2.bmp", "imgright1.bmp",
          "imgright2.bmp", "imgbottom1.bmp", "imgbottom2.bmp", "xpcmdbutton.bmp"})
        QTest::newRow(f) << QString::fromLatin1(f);
}

void TestAssets::noKeyColourElsewhere()
{
    QFETCH(QString, file);
    const QImage img = engine::loadAsset(file);
    QVERIFY(!img.isNull());
    // Without alpha each pixel reads as opaque, so the comparison with the opaque key below cannot
    // miss a half-transparent magenta.
    QVERIFY(!img.hasAlphaChannel());
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            QVERIFY2(img.pixel(x, y) != kKey, qPrintable(describe(x, y, kKey)));
}

void TestAssets::sideBorderRows_data()
{
    QTest::addColumn<QString>("file");
    for (const char* f : {"imgleft1.bmp", "imgleft2.bmp", "imgright1.bmp", "imgright2.bmp"})
        QTest::newRow(f) << QString::fromLatin1(f);
}

// The side strips are stretched over any height, so every row must be the same.
void TestAssets::sideBorderRows()
{
    QFETCH(QString, file);
    const QImage img = engine::loadAsset(file);
    QCOMPARE(img.size(), QSize(5, 31));
    // Row 0 is the reference, so the comparison starts at row 1.
    for (int y = 1; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            QCOMPARE(describe(x, y, img.pixel(x, y)), describe(x, y, img.pixel(x, 0)));
}

void TestAssets::bottomBorderJoinsSides_data()
{
    // The digit is the part of the file names that tells the two looks apart; it is put into all
    // three names below.
    QTest::addColumn<QString>("look");
    QTest::newRow("active") << "1";
    QTest::newRow("inactive") << "2";
}

// The bottom strip's ends must carry the side borders' columns on down, or a seam would show where
// the pieces meet. Row 0 of a side strip stands for its whole height, as sideBorderRows proves.
void TestAssets::bottomBorderJoinsSides()
{
    QFETCH(QString, look);
    const QImage bottom = engine::loadAsset("imgbottom" + look + ".bmp");
    const QImage left = engine::loadAsset("imgleft" + look + ".bmp");
    const QImage right = engine::loadAsset("imgright" + look + ".bmp");
    QCOMPARE(bottom.size(), QSize(49, 5));
    QCOMPARE(left.width(), 5);
    QCOMPARE(right.width(), 5);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) {
            QCOMPARE(describe(x, y, bottom.pixel(x, y)), describe(x, y, left.pixel(x, 0)));
            // The right end starts at 49 - 5 = 44, so bottom column 44 is compared with column 0
            // of the right strip and column 48 with its column 4.
            QCOMPARE(describe(44 + x, y, bottom.pixel(44 + x, y)),
                     describe(44 + x, y, right.pixel(x, 0)));
        }
        // Between the corners each row is one colour, so stretching keeps it.
        for (int x = 5; x < 44; ++x)
            QCOMPARE(describe(x, y, bottom.pixel(x, y)), describe(x, y, bottom.pixel(24, y)));
    }
}

// Checks the structure of the five cells where picture_data only samples colours: border,
// rounding, shading, and how the last two cells derive from the first.
void TestAssets::commandButtonCells()
{
    const QImage img = engine::loadAsset("xpcmdbutton.bmp");
    QCOMPARE(img.size(), QSize(90, 21));
    // One border colour per cell; only the third, the disabled one, differs.
    const QRgb borders[5] = {rgb(0, 60, 116), rgb(0, 60, 116), rgb(201, 199, 186), rgb(0, 60, 116),
                             rgb(0, 60, 116)};
    for (int cell = 0; cell < 5; ++cell) {
        const int x0 = 18 * cell;
        // A one-pixel border all round, leaving two pixels at each corner for the rounding.
        for (int x = 2; x <= 15; ++x) {
            // Row 0 is the top edge and row 20 the bottom edge; x0 moves the place from cell to
            // picture coordinates.
            QCOMPARE(describe(x0 + x, 0, img.pixel(x0 + x, 0)), describe(x0 + x, 0, borders[cell]));
            QCOMPARE(describe(x0 + x, 20, img.pixel(x0 + x, 20)),
                     describe(x0 + x, 20, borders[cell]));
        }
        for (int y = 2; y <= 18; ++y) {
            // Columns 0 and 17 are the left and right edges of the cell.
            QCOMPARE(describe(x0, y, img.pixel(x0, y)), describe(x0, y, borders[cell]));
            QCOMPARE(describe(x0 + 17, y, img.pixel(x0 + 17, y)),
                     describe(x0 + 17, y, borders[cell]));
        }
        // Rounded: the outermost corner pixels are not border-coloured.
        for (auto [x, y] : {std::pair{0, 0}, {17, 0}, {0, 20}, {17, 20}})
            QVERIFY2(img.pixel(x0 + x, y) != borders[cell],
                     qPrintable(describe(x0 + x, y, img.pixel(x0 + x, y))));
    }
    // Normal face darkens downwards, pressed face lightens.
    for (int y = 2; y <= 19; ++y) {
        // Starting at y = 2 makes the first comparison use row 1, just inside the border. Equal
        // neighbours pass, so a shade may span several rows.
        QVERIFY2(luminance(img.pixel(9, y)) <= luminance(img.pixel(9, y - 1)),
                 qPrintable(describe(9, y, img.pixel(9, y))));
        QVERIFY2(luminance(img.pixel(27, y)) >= luminance(img.pixel(27, y - 1)),
                 qPrintable(describe(27, y, img.pixel(27, y))));
    }
    // Disabled face is flat.
    for (int y = 2; y <= 18; ++y)
        for (int x = 38; x <= 51; ++x)
            QCOMPARE(describe(x, y, img.pixel(x, y)), describe(x, y, rgb(245, 244, 234)));
    // Hover and emphasised are the normal cell with a two-pixel frame inside the border.
    for (int cell : {3, 4}) {
        // The starts are 54 and 72. Each place is compared with the same place in the normal cell,
        // which begins at 0.
        const int x0 = 18 * cell;
        for (int y = 3; y <= 17; ++y)
            for (int x = 3; x <= 14; ++x)
                QCOMPARE(describe(x0 + x, y, img.pixel(x0 + x, y)),
                         describe(x0 + x, y, img.pixel(x, y)));
        // The frame's side columns, two on each side, must differ from the normal cell, or the
        // look could not be told from it.
        for (int y = 3; y <= 17; ++y)
            for (int x : {1, 2, 15, 16})
                QVERIFY2(img.pixel(x0 + x, y) != img.pixel(x, y),
                         qPrintable(describe(x0 + x, y, img.pixel(x0 + x, y))));
        // The sides shade from the top colour down to the bottom colour.
        for (int y = 4; y <= 17; ++y)
            QVERIFY(luminance(img.pixel(x0 + 1, y)) <= luminance(img.pixel(x0 + 1, y - 1)));
    }
}

// Gives for each button the glyph colour in each of the four cells and a few places the glyph must
// cover. The colour may change between cells while the shape may not.
void TestAssets::titleButtonGlyphs_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<QRgb>>("glyphs");
    QTest::addColumn<Probes>("glyphPlaces");
    const QList<QRgb> closeGlyphs = {rgb(255, 255, 255), rgb(255, 255, 255), rgb(223, 159, 143),
                                     rgb(255, 255, 255)};
    const QList<QRgb> blueGlyphs = {rgb(255, 255, 255), rgb(255, 255, 255), rgb(127, 160, 223),
                                    rgb(143, 159, 224)};
    // Places in cell 0 that each glyph must cover (colour column unused).
    QTest::newRow("close") << "xptopbuttons_close.bmp" << closeGlyphs
                           << Probes{{10, 10, 0}, {7, 7, 0}, {13, 7, 0}, {7, 13, 0}, {13, 13, 0}};
    QTest::newRow("maximise") << "xptopbuttons_maximise.bmp" << blueGlyphs
                              << Probes{{10, 5, 0}, {10, 6, 0}, {5, 12, 0}, {15, 12, 0}};
    QTest::newRow("minimise") << "xptopbuttons_minimise.bmp" << blueGlyphs
                              << Probes{{6, 14, 0}, {9, 14, 0}};
    QTest::newRow("restore") << "xptopbuttons_restore.bmp" << blueGlyphs
                             << Probes{{6, 8, 0}, {14, 4, 0}, {5, 14, 0}, {15, 10, 0}};
}

// Finds the glyph in each cell by its exact colour and compares the shapes, so a glyph that shifts
// by one pixel between looks fails.
void TestAssets::titleButtonGlyphs()
{
    QFETCH(QString, file);
    QFETCH(QList<QRgb>, glyphs);
    QFETCH(Probes, glyphPlaces);
    const QImage img = engine::loadAsset(file);
    QCOMPARE(img.size(), QSize(84, 21));

    // Collects the glyph's pixels in coordinates relative to the cell. The scan runs row by row in
    // each cell, so equal shapes give equal lists and can be compared directly.
    auto glyphMask = [&](int cell) {
        QList<QPoint> mask;
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 21; ++x)
                if (img.pixel(21 * cell + x, y) == glyphs[cell])
                    mask.append(QPoint(x, y));
        return mask;
    };
    const QList<QPoint> first = glyphMask(0);
    // Guards against a wrong glyph colour: without a minimum, four empty masks would agree with
    // each other.
    QVERIFY(first.size() >= 8);
    for (const Probe& p : glyphPlaces)
        QVERIFY2(first.contains(QPoint(p.x, p.y)),
                 qPrintable(describe(p.x, p.y, img.pixel(p.x, p.y))));
    // The glyph keeps its shape and place in every look.
    for (int cell = 1; cell < 4; ++cell)
        QCOMPARE(glyphMask(cell), first);

    for (int cell = 0; cell < 4; ++cell) {
        // The same place that picture_data probes for the face colour, away from the glyph.
        const QRgb face = img.pixel(21 * cell + 3, 17);
        // A light outline, and corners outside the curve in a title-strip blue.
        QVERIFY(luminance(img.pixel(21 * cell + 10, 0)) > luminance(face));
        QVERIFY(luminance(img.pixel(21 * cell, 10)) > luminance(face));
        for (auto [x, y] : {std::pair{0, 0}, {20, 0}, {0, 20}, {20, 20}}) {
            const QRgb c = img.pixel(21 * cell + x, y);
            // Requires blue to lead clearly instead of naming one colour. For (96,128,223) the
            // limits are 156 and 168, and 223 passes both.
            QVERIFY2(qBlue(c) > qRed(c) + 60 && qBlue(c) > qGreen(c) + 40,
                     qPrintable(describe(21 * cell + x, y, c)));
        }
    }
}

// The drawing must fill rows 1 to 14 and leave the top and bottom rows fully transparent. At most
// 16 opaque colours fit the four-bit palette.
void TestAssets::defaultIcon()
{
    const QImage img = engine::loadAsset("default_icon.ico").convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(img.size(), QSize(16, 16));
    for (int x = 0; x < 16; ++x) {
        QCOMPARE(qAlpha(img.pixel(x, 0)), 0);
        QCOMPARE(qAlpha(img.pixel(x, 15)), 0);
    }
    for (int y = 1; y < 15; ++y) {
        // One opaque pixel anywhere in the row is enough.
        bool opaque = false;
        for (int x = 0; x < 16; ++x)
            opaque |= qAlpha(img.pixel(x, y)) == 255;
        QVERIFY2(opaque, qPrintable(QStringLiteral("row %1 is empty").arg(y)));
    }
    QVERIFY(opaqueColours(img).size() <= 16);
}

void TestAssets::mainWindowIcon()
{
    const QImage img = engine::loadAsset("frmmain_icon.ico").convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(img.size(), QSize(32, 32));
    const QList<IcoEntry> entries = icoEntries(diskBytes("frmmain_icon.ico"));
    // Exactly one picture, so the bit depth checked next belongs to the one that was loaded.
    QCOMPARE(entries.size(), 1);
    QVERIFY(entries.first().bits <= 4);

    // Counts pixels by colour; a colour seen for the first time starts from 0. Pixels that are
    // only partly opaque are counted as transparent.
    QHash<QRgb, int> area;
    int transparent = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            qAlpha(img.pixel(x, y)) == 255 ? ++area[img.pixel(x, y)] : ++transparent;
    QVERIFY(area.size() <= 16);
    QVERIFY(transparent > 0); // shaped, not a square tile
    // Paper: white covers more of the icon than any other colour.
    const QRgb white = rgb(255, 255, 255);
    // Must come before the loop: area[white] would insert a missing key, and inserting while
    // iterating could invalidate the iterators.
    QVERIFY(area.contains(white));
    for (auto it = area.cbegin(); it != area.cend(); ++it)
        QVERIFY2(it.key() == white || it.value() < area[white],
                 qPrintable(QColor(it.key()).name()));
}

// Compares the two pictures inside the icon file with the two PNG files pixel by pixel, then looks
// for the title bar in the drawing.
void TestAssets::programIcon()
{
    const QList<QImage> fromIco = icoImages(diskBytes("program_icon.ico"));
    const QList<IcoEntry> entries = icoEntries(diskBytes("program_icon.ico"));
    // Both sizes are checked before the loop because it indexes the two lists with 0 and 1.
    QCOMPARE(fromIco.size(), 2);
    QCOMPARE(entries.size(), 2);
    for (int i = 0; i < 2; ++i) {
        // The order in the file matters: the small picture first, then the large one.
        const int size = i == 0 ? 16 : 32;
        QCOMPARE(entries[i].width, size);
        QCOMPARE(entries[i].bits, 8);
        const QImage png = engine::loadAsset(QStringLiteral("program_icon_%1.png").arg(size))
                               .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(png.size(), QSize(size, size));
        QVERIFY(opaqueColours(png).size() <= 256);
        // The desktop icon and the program file's icon are the same picture.
        QCOMPARE(fromIco[i].size(), png.size());
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const QRgb a = fromIco[i].pixel(x, y), b = png.pixel(x, y);
                // Alpha must agree at each pixel, but colour is compared only where something
                // shows. The colour stored under a fully transparent pixel may differ between the
                // two formats.
                QCOMPARE(qAlpha(a), qAlpha(b));
                if (qAlpha(a))
                    QCOMPARE(describe(x, y, a), describe(x, y, b));
            }
        // A blue title bar across the upper part of the window.
        int blueRows = 0;
        // Walks down the middle column through the upper half and counts clearly blue rows. The
        // 16-pixel icon needs at least 2 of 8, the 32-pixel one at least 4 of 16.
        for (int y = 0; y < size / 2; ++y) {
            const QRgb c = png.pixel(size / 2, y);
            blueRows += qAlpha(c) == 255 && qBlue(c) > 180 && qBlue(c) > qRed(c) + 100;
        }
        QVERIFY2(blueRows >= size / 8, qPrintable(QString::number(blueRows)));
    }
}

// Pictures are read by the reader their suffix names; one whose suffix misleads is still read
// from its content.
void TestAssets::readPictureBySuffixOrContent_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("png as png") << QByteArray("png") << "png";
    QTest::newRow("bmp as bmp") << QByteArray("bmp") << "bmp";
    QTest::newRow("png named bmp") << QByteArray("png") << "bmp";
    // An empty suffix makes the test leave out the dot as well, so only the content can tell the
    // format.
    QTest::newRow("bmp without suffix") << QByteArray("bmp") << "";
}

void TestAssets::readPictureBySuffixOrContent()
{
    QFETCH(QByteArray, format);
    QFETCH(QString, suffix);
    QTemporaryDir dir;
    // Unequal sides show up swapped dimensions, and the one odd pixel in the last corner shows up
    // a flipped or shifted picture.
    QImage original(5, 3, QImage::Format_RGB32);
    original.fill(QColor(12, 34, 56));
    original.setPixelColor(4, 2, QColor(200, 100, 0));
    const QString path = dir.filePath(suffix.isEmpty() ? "picture" : "picture." + suffix);
    // The format is passed explicitly, so save() does not choose it from the suffix; that is how a
    // PNG gets the name picture.bmp.
    QVERIFY(original.save(path, format.constData()));
    const QImage read = engine::readPicture(path);
    QCOMPARE(read.size(), original.size());
    QCOMPARE(read.pixelColor(4, 2), QColor(200, 100, 0));
    // A file that does not exist must give a null picture.
    QVERIFY(engine::readPicture(dir.filePath("missing.png")).isNull());
}

// Every button of a kind is given the same decoded picture: one that draws on its copy must
// leave the picture the others get unchanged.
void TestAssets::sharedPictureKeepsItsPixels()
{
    const QString file = QStringLiteral("xpcmdbutton.bmp");
    // Decoded separately from the disk file, so the reference shares no pixels with what loadAsset
    // hands out.
    const QImage fromDisk = QImage::fromData(diskBytes(file));
    QImage first = engine::loadAsset(file);
    QVERIFY(first == fromDisk);
    // QImage shares its data until one copy is written to; this write must detach the copy and
    // leave the shared picture alone.
    first.fill(Qt::red);
    QVERIFY(engine::loadAsset(file) == fromDisk);
    // Shows that the fill really changed the copy, without which the check before it would prove
    // nothing.
    QVERIFY(engine::loadAsset(file) != first);
}

// Needs no display: the tests use QImage and files but no windows or widgets.
QTEST_GUILESS_MAIN(TestAssets)
#include "tst_assets.moc"
