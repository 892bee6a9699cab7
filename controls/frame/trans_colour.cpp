/*
 * Shapes a window by taking single key-coloured pixels out of a full rectangle.
 */
#include "controls/frame/trans_colour.h"

#include <QWidget>

namespace {
constexpr int kScannedRows = 6;
}

void cut_key_colour(QWidget& window, engine::COLORREF colour)
{
    const int w = window.width();
    const int h = window.height();
    engine::HRGN region = engine::CreateRectRgn(0, 0, w, h);
    for (int y = 0; y < kScannedRows; ++y) {
        for (int x = 0; x < w; ++x) {
            if (engine::GetPixel(&window, x, y) != colour)
                continue;
            // The right and bottom bounds are exclusive, so this covers one pixel.
            engine::HRGN pixel = engine::CreateRectRgn(x, y, x + 1, y + 1);
            engine::CombineRgn(region, region, pixel, engine::RGN_DIFF);
            engine::DeleteObject(pixel);
        }
    }
    // A successful call takes the region over, so it is deleted here only on failure.
    if (engine::SetWindowRgn(&window, region, true) == 0)
        engine::DeleteObject(region);
}
