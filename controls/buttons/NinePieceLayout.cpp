/*
 * Cuts a control's rectangle into nine destination pieces, each paired with the fixed part of the
 * 18 × 21 cell that fills it.
 */
#include "controls/buttons/NinePieceLayout.h"

#include <cfenv>
#include <cmath>

std::array<NinePieceLayout::Piece, 9> NinePieceLayout::pieces(double width, double height)
{
    const double right = width - 3;
    const double bottom = height - 3;
    const double across = width - 6;
    // nearbyint follows the rounding mode, which is round-half-to-even unless someone changed it.
    const int previousMode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    // The two inner measures differ only here: a height of 26.5 gives 20.5 and so 20, and 27.5
    // gives 21.5 and so 22, while a width of 26.5 keeps its 20.5.
    const double down = std::nearbyint(height - 6);
    std::fesetround(previousMode);

    return {{
        {"top-left corner", {0, 0, 3, 3}, {0, 0, 3, 3}},
        {"top-right corner", {right, 0, 3, 3}, {15, 0, 3, 3}},
        {"bottom-right corner", {right, bottom, 3, 3}, {15, 18, 3, 3}},
        {"bottom-left corner", {0, bottom, 3, 3}, {0, 18, 3, 3}},
        {"top edge", {3, 0, across, 3}, {3, 0, 12, 3}},
        {"right edge", {right, 3, 3, down}, {15, 3, 3, 15}},
        {"left edge", {0, 3, 3, down}, {0, 3, 3, 15}},
        {"bottom edge", {3, bottom, across, 3}, {3, 18, 12, 3}},
        {"centre", {3, 3, across, down}, {3, 3, 12, 15}},
    }};
}
