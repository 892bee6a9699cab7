/*
 * Replaces key-coloured pixels in a copy of the picture, row by row.
 */
#include "controls/frame/KeyColourFill.h"

QImage KeyColourFill::filled(const QImage& picture, QRgb key)
{
    // This format holds one QRgb per pixel, which the row cast below needs.
    QImage result = picture.convertToFormat(QImage::Format_RGB32);
    const int middle = result.width() / 2;
    for (int y = 0; y < result.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        // From each end towards the middle: a key pixel repeats its inner neighbour.
        for (int x = middle - 1; x >= 0; --x) {
            // Working outwards, row[x + 1] is already filled, so a run of key pixels takes a
            // single colour.
            if (qRgb(qRed(row[x]), qGreen(row[x]), qBlue(row[x])) == key)
                row[x] = row[x + 1];
        }
        for (int x = middle + 1; x < result.width(); ++x) {
            if (qRgb(qRed(row[x]), qGreen(row[x]), qBlue(row[x])) == key)
                row[x] = row[x - 1];
        }
    }
    return result;
}
