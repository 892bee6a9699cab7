/*
 * Turns a drag distance into a new window rectangle by moving just the edges that the direction
 * code names.
 */
#include "controls/frame/DirectionCodes.h"

std::optional<TwipsRect> DirectionCodes::apply(int code, const TwipsRect& before, double dX,
                                               double dY)
{
    const double l = before.Left, t = before.Top, w = before.Width, h = before.Height;
    switch (code) {
    // Left shifts and Width shrinks by the same dX, so the right edge stays: Left 100, Width 300
    // and dX 20 give 120 and 280.
    case 0:
        return TwipsRect{l + dX, t, w - dX, h};
    case 1:
        return TwipsRect{l, t, w + dX, h};
    case 2:
        return TwipsRect{l, t + dY, w, h - dY};
    case 3:
        return TwipsRect{l, t, w, h + dY};
    case 4:
        return TwipsRect{l, t, w + dX, h + dY};
    case 5:
        return TwipsRect{l + dX, t, w - dX, h + dY};
    case 6:
        return TwipsRect{l, t + dY, w + dX, h - dY};
    case 7:
        return TwipsRect{l + dX, t + dY, w - dX, h - dY};
    default:
        return std::nullopt;
    }
}
