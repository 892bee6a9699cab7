#pragma once

#include <QRectF>

#include <array>

// Where the nine pieces of an 18 × 21 button cell go when the face is stretched over a
// control of any size: fixed 3-pixel corners, edges stretched along their length only, the
// centre stretched both ways.
class NinePieceLayout
{
public:
    struct Piece
    {
        const char* name;
        QRectF destination;
        QRectF source;
    };

    static constexpr int kCellWidth = 18;
    static constexpr int kCellHeight = 21;
    static constexpr int kBorder = 3;

    // The pieces in painting order: four corners (top-left, top-right, bottom-right,
    // bottom-left), then the top, right, left and bottom edges, then the centre. W − 3, H − 3 and
    // W − 6 stay real; H − 6 is rounded half to even.
    static std::array<Piece, 9> pieces(double width, double height);
};
