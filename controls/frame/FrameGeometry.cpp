/*
 * Works out strip and handle rectangles from plain sizes, without touching a widget.
 */
#include "controls/frame/FrameGeometry.h"

#include <algorithm>

FrameGeometry FrameGeometry::docked(QSize frame)
{
    const int w = std::max(frame.width(), 0);
    const int h = std::max(frame.height(), 0);
    FrameGeometry g;
    g.pictop = QRect(0, 0, w, kTitleHeight);
    g.picbottom = QRect(0, std::max(h - kBorder, 0), w, kBorder);
    const int sideTop = kTitleHeight;
    // A frame 100 high leaves 100 - 29 - 5 = 66 for the sides; one under 34 high gives 0, not a
    // negative height.
    const int sideHeight = std::max(h - kTitleHeight - kBorder, 0);
    g.picleft = QRect(0, sideTop, kBorder, sideHeight);
    g.picright = QRect(std::max(w - kBorder, 0), sideTop, kBorder, sideHeight);
    return g;
}

QRect FrameGeometry::handle6(int parentScaleWidth)
{
    return QRect(parentScaleWidth - kHandle, 0, kHandle, kHandle);
}

QRect FrameGeometry::handle2(int titleWidth)
{
    return QRect(kHandle, 0, std::max(titleWidth - 2 * kHandle, 0), kHandle);
}

QRect FrameGeometry::handle4(QSize bottomStrip)
{
    // With a strip 5 high the top comes out at 5 - 9 = -4.
    return QRect(bottomStrip.width() - kHandle, bottomStrip.height() - kHandle, kHandle, kHandle);
}
