#pragma once

#include <QRect>
#include <QSize>

// Where the frame's strips and resize handles go, in pixels. The title and bottom strips span
// the frame's width; the side strips fill the height between them.
struct FrameGeometry
{
    static constexpr int kTitleHeight = 29;
    static constexpr int kBorder = 5;
    static constexpr int kHandle = 9;

    QRect pictop;
    QRect picbottom;
    QRect picleft;
    QRect picright;

    static FrameGeometry docked(QSize frame);

    // Handle 6, in the title strip: placed from the parent window's width, so it sits at the
    // frame's corner only when the frame spans the parent from its left edge.
    static QRect handle6(int parentScaleWidth);
    // Handle 2 along the title strip's top edge, between the corner handles.
    static QRect handle2(int titleWidth);
    // Handle 4 in the bottom strip, aligned to its bottom-right corner; it reaches above it.
    static QRect handle4(QSize bottomStrip);
    // Handles 7 (title strip) and 5 (bottom strip) stay at their strip's origin.
    static QRect cornerAtOrigin() { return QRect(0, 0, kHandle, kHandle); }
};
