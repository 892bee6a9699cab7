#pragma once

#include <QRectF>
#include <QSize>

#include <array>

// One stretching copy: a rectangle of a picture onto a rectangle of a surface.
struct PictureCopy
{
    QRectF source;
    QRectF destination;
    bool operator==(const PictureCopy&) const = default;
};

// The title picture's rounded caps keep their width at any strip width; only the middle
// stretches. Copies in painting order: left cap, middle, right cap.
struct TitleSlices
{
    static constexpr int kCapWidth = 5;

    static std::array<PictureCopy, 3> of(QSize picture, QSize strip);
    // The caps alone, left then right: the corners that carry the key colour.
    static std::array<PictureCopy, 2> caps(QSize picture, QSize strip);
};
