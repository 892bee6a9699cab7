// artgen: draws every bitmap and icon of the program into the folder given as its only
// argument. Everything is drawn pixel by pixel, so that the colours the controls and tests
// rely on land exactly where they must; run tools/make-art to regenerate assets/.

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QString>
#include <QtEndian>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr QRgb kKey = 0xffff00ff;   // cut out of the window outline
constexpr QRgb kClear = 0x00000000; // transparent icon pixel

QString g_outDir;

[[noreturn]] void fail(const QString& what)
{
    std::fprintf(stderr, "artgen: %s\n", qPrintable(what));
    std::exit(1);
}

QRgb mix(QRgb a, QRgb b, double t)
{
    auto ch = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return qRgb(ch(qRed(a), qRed(b)), ch(qGreen(a), qGreen(b)), ch(qBlue(a), qBlue(b)));
}

// Piecewise-linear colour ramp; each stop's colour is hit exactly at its position.
QRgb ramp(const std::vector<std::pair<int, QRgb>>& stops, int pos)
{
    if (pos <= stops.front().first)
        return stops.front().second;
    for (size_t i = 1; i < stops.size(); ++i) {
        const auto& [p0, c0] = stops[i - 1];
        const auto& [p1, c1] = stops[i];
        if (pos <= p1)
            return mix(c0, c1, double(pos - p0) / double(p1 - p0));
    }
    return stops.back().second;
}

void fill(QImage& img, int x, int y, int w, int h, QRgb c)
{
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            img.setPixel(i, j, c);
}

void outline(QImage& img, int x, int y, int w, int h, QRgb c)
{
    fill(img, x, y, w, 1, c);
    fill(img, x, y + h - 1, w, 1, c);
    fill(img, x, y, 1, h, c);
    fill(img, x + w - 1, y, 1, h, c);
}

QImage canvas(int w, int h, QRgb background)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(background);
    return img;
}

// Exact conversion to a palette image; the table is padded to paletteSize entries, because
// the BMP writer drops to 4 bits per pixel when a table holds 16 colours or fewer.
QImage toIndexed(const QImage& src, int paletteSize)
{
    QList<QRgb> table;
    QHash<QRgb, int> index;
    QImage out(src.size(), QImage::Format_Indexed8);
    for (int y = 0; y < src.height(); ++y) {
        for (int x = 0; x < src.width(); ++x) {
            QRgb c = src.pixel(x, y);
            if (qAlpha(c) == 0)
                c = kClear;
            auto it = index.find(c);
            if (it == index.end()) {
                it = index.insert(c, int(table.size()));
                table.append(c);
            }
            out.scanLine(y)[x] = uchar(*it);
        }
    }
    if (table.size() > paletteSize)
        fail(QStringLiteral("%1 colours do not fit a palette of %2")
                 .arg(table.size())
                 .arg(paletteSize));
    while (table.size() < paletteSize)
        table.append(0xff000000);
    out.setColorTable(table);
    return out;
}

QString outPath(const QString& name)
{
    return QDir(g_outDir).filePath(name);
}

void saveImage(const QImage& img, const QString& name, const char* format)
{
    if (!img.save(outPath(name), format))
        fail(QStringLiteral("cannot write %1").arg(name));
}

void put16(QByteArray& b, quint16 v)
{
    char d[2];
    qToLittleEndian(v, d);
    b.append(d, 2);
}

void put32(QByteArray& b, quint32 v)
{
    char d[4];
    qToLittleEndian(v, d);
    b.append(d, 4);
}

void writeFile(const QByteArray& bytes, const QString& name)
{
    QFile f(outPath(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        fail(QStringLiteral("cannot write %1").arg(name));
}

void putPalette(QByteArray& b, const QImage& indexed)
{
    for (QRgb c : indexed.colorTable()) {
        const char bgr0[4] = {char(qBlue(c)), char(qGreen(c)), char(qRed(c)), 0};
        b.append(bgr0, 4);
    }
}

// 8 bits per pixel with all 256 palette entries. Written by hand rather than by Qt's BMP
// writer, which leaves the row padding of some palette images unset and so makes the
// committed files differ from run to run.
void saveBmp8(const QImage& argb, const QString& name)
{
    const QImage img = toIndexed(argb, 256);
    const int w = img.width(), h = img.height();
    const int stride = (w + 3) / 4 * 4;
    const int dataStart = 14 + 40 + 256 * 4;
    QByteArray b("BM");
    put32(b, quint32(dataStart + stride * h));
    put32(b, 0);
    put32(b, quint32(dataStart));
    put32(b, 40);
    put32(b, quint32(w));
    put32(b, quint32(h)); // rows stored bottom-up
    put16(b, 1);
    put16(b, 8);
    put32(b, 0);
    put32(b, quint32(stride * h));
    put32(b, 2835); // 72 dpi
    put32(b, 2835);
    put32(b, 256);
    put32(b, 0);
    putPalette(b, img);
    for (int y = h - 1; y >= 0; --y) {
        b.append(reinterpret_cast<const char*>(img.constScanLine(y)), w);
        b.append(stride - w, '\0');
    }
    writeFile(b, name);
}

void saveBmp24(const QImage& argb, const QString& name)
{
    saveImage(argb.convertToFormat(QImage::Format_RGB32), name, "BMP");
}

// Writes a Windows icon with palette entries of 4 or 8 bits and an AND mask. Qt's own
// writer always stores 32-bit entries; the frame's icons are meant to be 16 and 256 colours.
void saveIco(const QList<QImage>& images, int bits, const QString& name)
{
    const int paletteSize = 1 << bits;
    QByteArray dir, body;
    put16(dir, 0);
    put16(dir, 1);
    put16(dir, quint16(images.size()));
    const int dataStart = 6 + 16 * int(images.size());
    for (const QImage& argb : images) {
        const QImage img = toIndexed(argb, paletteSize);
        const int w = img.width(), h = img.height();
        const int xorStride = ((w * bits + 31) / 32) * 4;
        const int andStride = ((w + 31) / 32) * 4;
        QByteArray entry;
        put32(entry, 40);
        put32(entry, quint32(w));
        put32(entry, quint32(2 * h)); // colour rows and mask rows
        put16(entry, 1);
        put16(entry, quint16(bits));
        put32(entry, 0);
        put32(entry, quint32((xorStride + andStride) * h));
        put32(entry, 0);
        put32(entry, 0);
        put32(entry, 0);
        put32(entry, 0);
        putPalette(entry, img);
        QByteArray xorRows, andRows;
        for (int y = h - 1; y >= 0; --y) {
            QByteArray xr(xorStride, '\0'), ar(andStride, '\0');
            for (int x = 0; x < w; ++x) {
                const int i = img.pixelIndex(x, y);
                if (bits == 8)
                    xr[x] = char(i);
                else
                    xr[x / 2] = char(xr[x / 2] | (x % 2 ? i : i << 4));
                if (qAlpha(img.color(i)) == 0)
                    ar[x / 8] = char(ar[x / 8] | (0x80 >> (x % 8)));
            }
            xorRows += xr;
            andRows += ar;
        }
        entry += xorRows + andRows;

        dir.append(char(w < 256 ? w : 0));
        dir.append(char(h < 256 ? h : 0));
        dir.append(char(bits < 8 ? paletteSize : 0));
        dir.append(char(0));
        put16(dir, 1);
        put16(dir, quint16(bits));
        put32(dir, quint32(entry.size()));
        put32(dir, quint32(dataStart + body.size()));
        body += entry;
    }
    writeFile(dir + body, name);
}

// ---------------------------------------------------------------------------------------
// Frame

struct FrameLook
{
    std::vector<std::pair<int, QRgb>> titleRows;    // title body, top to bottom
    std::vector<std::pair<int, QRgb>> outerColumn;  // rows 5..28 of the outermost columns
    std::vector<std::pair<int, QRgb>> maxTitleRows; // square-cornered title
    QRgb left[5];                                   // outer to inner
    QRgb right[5];                                  // inner to outer
    QRgb bottom[5];                                 // inner to outer
};

// Key pixels at each end of the first five title rows: the rounded corner.
constexpr int kCornerKeys[5] = {5, 3, 2, 1, 1};

QImage drawTitle(const FrameLook& look, bool rounded)
{
    const int w = 66, h = 29;
    QImage img = canvas(w, h, kKey);
    for (int y = 0; y < h; ++y) {
        const QRgb row = ramp(rounded ? look.titleRows : look.maxTitleRows, y);
        fill(img, 0, y, w, 1, row);
        if (!rounded || y == 0)
            continue;
        // The ends fade into the border columns below them so the caps join the sides.
        const double t = 0.15 + 0.5 * double(y) / double(h - 1);
        for (int i = 1; i < 5; ++i) {
            img.setPixel(i, y, mix(row, look.left[i], t));
            img.setPixel(w - 5 + i - 1, y, mix(row, look.right[i - 1], t));
        }
        const QRgb edge = ramp(look.outerColumn, y);
        img.setPixel(0, y, edge);
        img.setPixel(w - 1, y, edge);
    }
    if (!rounded)
        return img;
    for (int y = 0; y < 5; ++y) {
        const int keys = kCornerKeys[y];
        fill(img, 0, y, keys, 1, kKey);
        fill(img, w - keys, y, keys, 1, kKey);
        if (y == 0)
            continue;
        // Soften the curve: the pixels where the arc turns take half the edge colour.
        const int from = keys, to = kCornerKeys[y - 1];
        const QRgb edge = ramp(look.outerColumn, 5);
        for (int x = from; x < std::max(from + 1, to); ++x) {
            img.setPixel(x, y, mix(img.pixel(x, y), edge, 0.5));
            img.setPixel(w - 1 - x, y, mix(img.pixel(w - 1 - x, y), edge, 0.5));
        }
    }
    return img;
}

QImage drawSide(const QRgb (&columns)[5])
{
    QImage img = canvas(5, 31, 0);
    for (int x = 0; x < 5; ++x)
        fill(img, x, 0, 1, 31, columns[x]);
    return img;
}

QImage drawBottom(const FrameLook& look)
{
    QImage img = canvas(49, 5, 0);
    for (int y = 0; y < 5; ++y)
        fill(img, 0, y, 49, 1, look.bottom[y]);
    for (int x = 0; x < 5; ++x) {
        fill(img, x, 0, 1, 5, look.left[x]);
        fill(img, 44 + x, 0, 1, 5, look.right[x]);
    }
    return img;
}

void drawFrameSet(const FrameLook& look, const QString& suffix)
{
    saveBmp8(drawTitle(look, true), "imgtop" + suffix + ".bmp");
    saveBmp8(drawTitle(look, false), "imgtopmax" + suffix + ".bmp");
    saveBmp8(drawSide(look.left), "imgleft" + suffix + ".bmp");
    saveBmp8(drawSide(look.right), "imgright" + suffix + ".bmp");
    saveBmp8(drawBottom(look), "imgbottom" + suffix + ".bmp");
}

void drawFrame()
{
    const FrameLook active{
        {{0, qRgb(0, 88, 235)},
         {1, qRgb(63, 151, 255)},
         {2, qRgb(28, 122, 250)},
         {3, qRgb(8, 102, 240)},
         {6, qRgb(0, 84, 227)},
         {20, qRgb(0, 98, 250)},
         {21, qRgb(0, 101, 253)},
         {24, qRgb(0, 101, 253)},
         {28, qRgb(0, 67, 207)}},
        {{5, qRgb(0, 50, 193)}, {28, qRgb(0, 26, 207)}},
        {{0, qRgb(5, 105, 244)},
         {1, qRgb(44, 138, 255)},
         {2, qRgb(18, 104, 240)},
         {3, qRgb(0, 82, 228)},
         {25, qRgb(0, 82, 228)},
         {28, qRgb(0, 67, 207)}},
        {qRgb(0, 25, 207), qRgb(8, 49, 217), qRgb(18, 84, 231), qRgb(22, 106, 238),
         qRgb(8, 85, 221)},
        {qRgb(0, 72, 241), qRgb(0, 61, 220), qRgb(0, 45, 190), qRgb(0, 29, 160), qRgb(0, 19, 140)},
        {qRgb(0, 72, 241), qRgb(0, 61, 221), qRgb(0, 46, 191), qRgb(0, 30, 160), qRgb(0, 19, 140)},
    };
    const FrameLook inactive{
        {{0, qRgb(104, 141, 224)},
         {1, qRgb(152, 178, 232)},
         {2, qRgb(140, 168, 229)},
         {3, qRgb(130, 159, 226)},
         {6, qRgb(121, 150, 222)},
         {22, qRgb(129, 167, 232)},
         {28, qRgb(122, 147, 223)}},
        {{5, qRgb(91, 104, 205)}, {28, qRgb(91, 104, 205)}},
        {{0, qRgb(112, 148, 221)},
         {1, qRgb(157, 185, 235)},
         {2, qRgb(136, 166, 229)},
         {3, qRgb(122, 151, 224)},
         {25, qRgb(122, 151, 224)},
         {28, qRgb(112, 138, 216)}},
        {qRgb(91, 104, 205), qRgb(116, 128, 220), qRgb(117, 137, 222), qRgb(117, 140, 221),
         qRgb(117, 140, 220)},
        {qRgb(117, 134, 220), qRgb(117, 135, 221), qRgb(115, 130, 217), qRgb(109, 116, 205),
         qRgb(79, 83, 188)},
        {qRgb(117, 134, 220), qRgb(117, 135, 221), qRgb(115, 130, 217), qRgb(109, 116, 205),
         qRgb(79, 83, 188)},
    };
    drawFrameSet(active, "1");
    drawFrameSet(inactive, "2");
}

// ---------------------------------------------------------------------------------------
// Icons

// A small application window: the frame's built-in icon.
void drawDefaultIcon()
{
    QImage img = canvas(16, 16, kClear);
    outline(img, 0, 1, 16, 14, qRgb(128, 128, 128));
    outline(img, 1, 2, 14, 12, qRgb(160, 160, 164));
    fill(img, 1, 2, 14, 1, qRgb(0, 146, 220));
    fill(img, 1, 3, 14, 2, qRgb(0, 61, 185));
    fill(img, 12, 3, 2, 1, qRgb(255, 251, 240)); // close box in the title
    fill(img, 2, 5, 12, 8, qRgb(255, 251, 240));
    saveIco({img}, 4, "default_icon.ico");
}

// The main window's icon, in the sixteen standard colours: a written sheet above a stack.
void drawMainIcon()
{
    const QRgb black = qRgb(0, 0, 0), grey = qRgb(128, 128, 128), silver = qRgb(192, 192, 192),
               white = qRgb(255, 255, 255), navy = qRgb(0, 0, 128), blue = qRgb(0, 0, 255);
    QImage img = canvas(32, 32, kClear);
    // The stack: three sheets seen edge on, each a little wider than the one above.
    for (int i = 0; i < 3; ++i) {
        const int y = 22 + 3 * i, x = 6 - i, w = 20 + 2 * i;
        fill(img, x, y, w, 3, white);
        outline(img, x, y, w, 3, black);
        fill(img, x + 1, y + 2, w - 2, 1, silver);
    }
    fill(img, 5, 31, 23, 1, grey); // shadow under the stack
    // The single sheet with a folded corner and lines of writing.
    fill(img, 8, 1, 16, 19, white);
    outline(img, 8, 1, 16, 19, black);
    for (int i = 0; i < 5; ++i) {
        fill(img, 20 + i, 1 + i, 4 - i, 1, kClear);
        img.setPixel(19 + i, 1 + i, black);
        if (i >= 2)
            fill(img, 20, 1 + i, i - 1, 1, silver);
    }
    fill(img, 19, 1, 1, 5, black);
    fill(img, 19, 5, 5, 1, black);
    for (int i = 0; i < 5; ++i)
        fill(img, 10, 8 + 2 * i, i % 2 ? 9 : 12, 1, i == 0 ? blue : navy);
    fill(img, 24, 6, 1, 15, grey); // shadow right of the sheet
    fill(img, 9, 20, 16, 1, grey);
    saveIco({img}, 4, "frmmain_icon.ico");
}

// The program's own icon: a small window with a blue gradient title bar.
QImage drawProgramIcon(int size)
{
    const int title = size / 4 + 1;
    QImage img = canvas(size, size, kClear);
    const int top = size / 8;
    const int bottom = size - 1 - size / 16;
    fill(img, 0, top, size, bottom - top + 1, qRgb(0, 19, 140));
    for (int y = 1; y < title; ++y)
        fill(img, 1, top + y, size - 2, 1,
             ramp({{1, qRgb(63, 151, 255)},
                   {title / 2, qRgb(0, 84, 227)},
                   {title - 1, qRgb(0, 67, 207)}},
                  y));
    // Rounded top corners.
    img.setPixel(0, top, kClear);
    img.setPixel(size - 1, top, kClear);
    // Close box.
    const int box = title - 3;
    fill(img, size - 2 - box, top + 2, box, box, qRgb(208, 111, 79));
    if (size >= 32) {
        for (int i = 1; i < box - 1; ++i) {
            img.setPixel(size - 2 - box + i, top + 2 + i, qRgb(255, 255, 255));
            img.setPixel(size - 3 - i, top + 2 + i, qRgb(255, 255, 255));
        }
    }
    // Page-coloured body with a short list of entries.
    fill(img, 1, top + title, size - 2, bottom - top - title, qRgb(236, 233, 216));
    const int inset = size / 8;
    fill(img, inset, top + title + inset / 2, size - 2 * inset, bottom - top - title - inset,
         qRgb(255, 255, 255));
    for (int y = top + title + inset / 2 + 2, i = 0; y < bottom - inset / 2 - 1;
         y += size >= 32 ? 3 : 2, ++i)
        fill(img, inset + 2, y, size - 2 * inset - 4 - (i % 2) * (size / 8), 1, qRgb(96, 96, 96));
    return img;
}

// The program's icon as vector art, for the sizes from 48 pixels up: the same small window,
// with its shapes and colours, drawn once. Every straight edge lies on an even unit of the
// 32-unit grid, so it falls on a whole pixel at 48 (1.5 pixels a unit) and at every larger
// theme size: the rendered sizes are crisp without hand-made pixels.
QByteArray programIconSvg()
{
    return QByteArrayLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" "
        "viewBox=\"0 0 32 32\">\n"
        "  <defs>\n"
        "    <linearGradient id=\"title\" x1=\"0\" y1=\"4\" x2=\"0\" y2=\"12\" "
        "gradientUnits=\"userSpaceOnUse\">\n"
        "      <stop offset=\"0\" stop-color=\"#3f97ff\"/>\n"
        "      <stop offset=\"0.5\" stop-color=\"#0054e3\"/>\n"
        "      <stop offset=\"1\" stop-color=\"#0043cf\"/>\n"
        "    </linearGradient>\n"
        "  </defs>\n"
        "  <!-- the window's edge, with rounded top corners -->\n"
        "  <path d=\"M0 32V6a4 4 0 0 1 4-4h24a4 4 0 0 1 4 4v26z\" fill=\"#00138c\"/>\n"
        "  <!-- the title bar and its close box -->\n"
        "  <path d=\"M2 12V6a2 2 0 0 1 2-2h24a2 2 0 0 1 2 2v6z\" fill=\"url(#title)\"/>\n"
        "  <rect x=\"24\" y=\"6\" width=\"4\" height=\"4\" rx=\"1\" fill=\"#d06f4f\"/>\n"
        "  <path d=\"M25 7l2 2m0-2l-2 2\" stroke=\"#ffffff\" stroke-width=\"0.75\" "
        "stroke-linecap=\"round\"/>\n"
        "  <!-- the page with its list of entries -->\n"
        "  <rect x=\"2\" y=\"12\" width=\"28\" height=\"18\" fill=\"#ece9d8\"/>\n"
        "  <rect x=\"4\" y=\"14\" width=\"24\" height=\"14\" fill=\"#ffffff\"/>\n"
        "  <rect x=\"6\" y=\"16\" width=\"20\" height=\"2\" fill=\"#606060\"/>\n"
        "  <rect x=\"6\" y=\"20\" width=\"16\" height=\"2\" fill=\"#606060\"/>\n"
        "  <rect x=\"6\" y=\"24\" width=\"20\" height=\"2\" fill=\"#606060\"/>\n"
        "</svg>\n");
}

// The vector art at one size, through Qt's SVG image reader.
QImage renderedSvg(const QByteArray& svg, int size)
{
    QBuffer buffer;
    buffer.setData(svg);
    QImageReader reader(&buffer, "svg");
    reader.setScaledSize(QSize(size, size));
    const QImage img = reader.read();
    if (img.isNull())
        fail(QStringLiteral("cannot render the icon's SVG (is libqt6svg6 installed?): %1")
                 .arg(reader.errorString()));
    return img.convertToFormat(QImage::Format_ARGB32);
}

void drawProgramIcons()
{
    const QImage small = drawProgramIcon(16), large = drawProgramIcon(32);
    saveImage(toIndexed(small, 256), "program_icon_16.png", "PNG");
    saveImage(toIndexed(large, 256), "program_icon_32.png", "PNG");
    saveIco({small, large}, 8, "program_icon.ico");
    saveImage(toIndexed(drawProgramIcon(24), 256), "program_icon_24.png", "PNG");
    const QByteArray svg = programIconSvg();
    writeFile(svg, "program_icon.svg");
    for (int size : {48, 64, 128, 256})
        saveImage(renderedSvg(svg, size), QStringLiteral("program_icon_%1.png").arg(size), "PNG");
}

// ---------------------------------------------------------------------------------------
// Command button strip

struct CmdCell
{
    QRgb border;
    QRgb cornerTop, cornerBottom; // outermost corner pixels
    std::vector<std::pair<int, QRgb>> face;
    // Frame just inside the border (cells 3 and 4): two top rows, side ramp, two bottom rows.
    bool framed = false;
    QRgb top1 = 0, top2 = 0, sideTop = 0, sideBottom = 0, bottom1 = 0, bottom2 = 0;
};

void drawCmdCell(QImage& img, int x0, const CmdCell& c)
{
    const int w = 18, h = 21;
    for (int y = 1; y < h - 1; ++y)
        fill(img, x0 + 1, y, w - 2, 1, ramp(c.face, y));
    if (c.framed) {
        for (int y = 3; y <= 17; ++y) {
            const QRgb side = mix(c.sideTop, c.sideBottom, double(y - 3) / 14.0);
            fill(img, x0 + 1, y, 2, 1, side);
            fill(img, x0 + w - 3, y, 2, 1, side);
        }
        fill(img, x0 + 1, 1, w - 2, 1, c.top1);
        fill(img, x0 + 1, 2, w - 2, 1, c.top2);
        fill(img, x0 + 1, 18, w - 2, 1, c.bottom1);
        fill(img, x0 + 1, 19, w - 2, 1, c.bottom2);
    }
    fill(img, x0 + 2, 0, w - 4, 1, c.border);
    fill(img, x0 + 2, h - 1, w - 4, 1, c.border);
    fill(img, x0, 2, 1, h - 4, c.border);
    fill(img, x0 + w - 1, 2, 1, h - 4, c.border);
    // Rounded corners: the outer pixel shows the page, its neighbours the blended edge,
    // and the inner diagonal pixel half border, half face.
    const struct
    {
        int x, y, dx, dy;
        QRgb outer;
    } corners[4] = {{0, 0, 1, 1, c.cornerTop},
                    {w - 1, 0, -1, 1, c.cornerTop},
                    {0, h - 1, 1, -1, c.cornerBottom},
                    {w - 1, h - 1, -1, -1, c.cornerBottom}};
    for (const auto& k : corners) {
        const QRgb edge = mix(c.border, k.outer, 0.45);
        img.setPixel(x0 + k.x, k.y, k.outer);
        img.setPixel(x0 + k.x + k.dx, k.y, edge);
        img.setPixel(x0 + k.x, k.y + k.dy, edge);
        const int ix = x0 + k.x + k.dx, iy = k.y + k.dy;
        img.setPixel(ix, iy, mix(c.border, img.pixel(ix, iy), 0.5));
    }
}

void drawCommandButton()
{
    const std::vector<std::pair<int, QRgb>> normalFace = {
        {1, qRgb(255, 255, 255)},  {15, qRgb(241, 240, 233)}, {16, qRgb(236, 235, 228)},
        {17, qRgb(230, 227, 219)}, {18, qRgb(223, 219, 209)}, {19, qRgb(214, 208, 197)}};
    const QRgb border = qRgb(0, 60, 116);
    const QRgb cornerTop = qRgb(221, 215, 197), cornerBottom = qRgb(236, 234, 217);

    CmdCell normal{border, cornerTop, cornerBottom, normalFace};
    CmdCell pressed{
        border,
        cornerTop,
        cornerBottom,
        {{1, qRgb(209, 204, 193)}, {10, qRgb(226, 225, 217)}, {19, qRgb(242, 241, 238)}}};
    CmdCell disabled{
        qRgb(201, 199, 186), qRgb(255, 255, 255), qRgb(255, 255, 255), {{1, qRgb(245, 244, 234)}}};
    CmdCell hover = normal;
    hover.framed = true;
    hover.top1 = qRgb(255, 240, 207);
    hover.top2 = qRgb(253, 216, 137);
    hover.sideTop = qRgb(254, 223, 154);
    hover.sideBottom = qRgb(249, 180, 53);
    hover.bottom1 = qRgb(248, 179, 48);
    hover.bottom2 = qRgb(229, 151, 0);
    CmdCell emphasised = normal;
    emphasised.framed = true;
    emphasised.top1 = qRgb(206, 231, 255);
    emphasised.top2 = qRgb(188, 212, 246);
    emphasised.sideTop = qRgb(186, 211, 245);
    emphasised.sideBottom = qRgb(137, 173, 228);
    emphasised.bottom1 = qRgb(137, 173, 228);
    emphasised.bottom2 = qRgb(105, 130, 238);

    QImage img = canvas(90, 21, 0xff000000);
    const CmdCell* cells[5] = {&normal, &pressed, &disabled, &hover, &emphasised};
    for (int i = 0; i < 5; ++i)
        drawCmdCell(img, 18 * i, *cells[i]);
    saveBmp8(img, "xpcmdbutton.bmp");
}

// ---------------------------------------------------------------------------------------
// Title-bar button strips

struct TopCell
{
    QRgb face, glyph;
};

constexpr QRgb kTopBackground = qRgb(96, 128, 223); // the title strip behind the curves

void drawTopCell(QImage& img, int x0, const TopCell& c, int kind)
{
    const int n = 21;
    fill(img, x0, 0, n, n, c.face);
    const QRgb line = mix(c.face, qRgb(255, 255, 255), 0.6);
    outline(img, x0, 0, n, n, line);
    for (int cx : {0, n - 1}) {
        for (int cy : {0, n - 1}) {
            const int dx = cx ? -1 : 1, dy = cy ? -1 : 1;
            img.setPixel(x0 + cx, cy, kTopBackground);
            img.setPixel(x0 + cx + dx, cy, mix(kTopBackground, line, 0.5));
            img.setPixel(x0 + cx, cy + dy, mix(kTopBackground, line, 0.5));
            img.setPixel(x0 + cx + dx, cy + dy, line);
        }
    }
    auto g = [&](int x, int y, int w, int h) { fill(img, x0 + x, y, w, h, c.glyph); };
    switch (kind) {
    case 0: // close: a thick diagonal cross
        for (int y = 6; y <= 14; ++y)
            for (int x = 6; x <= 14; ++x)
                if (std::abs(x - y) <= 1 || std::abs(x + y - 20) <= 1)
                    g(x, y, 1, 1);
        break;
    case 1: // maximise: a window outline with a thick top bar
        outline(img, x0 + 5, 5, 11, 11, c.glyph);
        g(5, 5, 11, 3);
        break;
    case 2: // minimise: a short thick bar at the bottom
        g(5, 13, 7, 3);
        break;
    case 3: // restore: a window behind another
        outline(img, x0 + 8, 4, 8, 8, c.glyph);
        g(8, 4, 8, 2);
        fill(img, x0 + 5, 8, 8, 8, c.face);
        outline(img, x0 + 5, 8, 8, 8, c.glyph);
        g(5, 8, 8, 2);
        break;
    }
}

void drawTopButtons()
{
    const TopCell close[4] = {{qRgb(208, 111, 79), qRgb(255, 255, 255)},
                              {qRgb(240, 128, 95), qRgb(255, 255, 255)},
                              {qRgb(176, 79, 32), qRgb(223, 159, 143)},
                              {qRgb(192, 175, 160), qRgb(255, 255, 255)}};
    const TopCell blue[4] = {{qRgb(80, 128, 240), qRgb(255, 255, 255)},
                             {qRgb(95, 144, 255), qRgb(255, 255, 255)},
                             {qRgb(0, 79, 176), qRgb(127, 160, 223)},
                             {qRgb(47, 96, 239), qRgb(143, 159, 224)}};
    const char* names[4] = {"close", "maximise", "minimise", "restore"};
    for (int kind = 0; kind < 4; ++kind) {
        QImage img = canvas(84, 21, 0xff000000);
        for (int cell = 0; cell < 4; ++cell)
            drawTopCell(img, 21 * cell, kind == 0 ? close[cell] : blue[cell], kind);
        saveBmp24(img, QStringLiteral("xptopbuttons_%1.bmp").arg(names[kind]));
    }
}

// ---------------------------------------------------------------------------------------
// Merge progress: a rounded track in three equal cells (left end, middle, right end), and one
// green segment; the band repeats the segment with a gap of two pixels inside the track.

constexpr QRgb kBandPage = qRgb(236, 233, 216); // the frame's face behind the band

void drawProgressArt()
{
    const QRgb border = qRgb(104, 104, 104), inside = qRgb(255, 255, 255);
    const int cell = 4, w = 3 * cell, h = 14;
    QImage track = canvas(w, h, inside);
    // A faint shade under the top edge, as a sunken track has.
    fill(track, 1, 1, w - 2, 1, qRgb(190, 190, 190));
    fill(track, 1, 2, w - 2, 1, qRgb(225, 225, 225));
    outline(track, 0, 0, w, h, border);
    for (const auto& [x, y, dx, dy] :
         {std::tuple{0, 0, 1, 1}, {w - 1, 0, -1, 1}, {0, h - 1, 1, -1}, {w - 1, h - 1, -1, -1}}) {
        track.setPixel(x, y, kBandPage);
        track.setPixel(x + dx, y, mix(border, kBandPage, 0.5));
        track.setPixel(x, y + dy, mix(border, kBandPage, 0.5));
    }
    saveBmp24(track, "progress_track.bmp");

    QImage segment = canvas(8, 10, 0xff000000);
    const std::vector<std::pair<int, QRgb>> green = {{0, qRgb(190, 240, 180)},
                                                     {3, qRgb(96, 206, 78)},
                                                     {5, qRgb(37, 178, 14)},
                                                     {9, qRgb(120, 212, 104)}};
    for (int y = 0; y < segment.height(); ++y)
        fill(segment, 0, y, segment.width(), 1, ramp(green, y));
    saveBmp24(segment, "progress_segment.bmp");
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        fail("usage: artgen OUTPUT_DIR");
    g_outDir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(g_outDir))
        fail("cannot create " + g_outDir);
    drawFrame();
    drawDefaultIcon();
    drawMainIcon();
    drawProgramIcons();
    drawCommandButton();
    drawTopButtons();
    drawProgressArt();
    return 0;
}
