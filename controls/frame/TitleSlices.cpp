/*
 * Cuts the title picture and its strip into matching rectangles for stretched painting.
 */
#include "controls/frame/TitleSlices.h"

std::array<PictureCopy, 3> TitleSlices::of(QSize picture, QSize strip)
{
    const qreal ws = picture.width(), hs = picture.height();
    const qreal wd = strip.width(), hd = strip.height();
    // A picture 20 wide on a strip 200 wide has its middle 10 columns stretched over 190.
    return {{
        {QRectF(0, 0, kCapWidth, hs), QRectF(0, 0, kCapWidth, hd)},
        {QRectF(kCapWidth, 0, ws - 2 * kCapWidth, hs),
         QRectF(kCapWidth, 0, wd - 2 * kCapWidth, hd)},
        {QRectF(ws - kCapWidth, 0, kCapWidth, hs), QRectF(wd - kCapWidth, 0, kCapWidth, hd)},
    }};
}

std::array<PictureCopy, 2> TitleSlices::caps(QSize picture, QSize strip)
{
    const auto slices = of(picture, strip);
    return {slices[0], slices[2]};
}
