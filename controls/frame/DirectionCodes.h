#pragma once

#include <optional>

// A window's place and size in twips.
struct TwipsRect
{
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
    bool operator==(const TwipsRect&) const = default;
};

// The edge or corner a resize drags, by the code its source hands over: the left, right and
// bottom strips pass 0, 1 and 3, each handle its own index. The opposite edge stays put.
struct DirectionCodes
{
    // The window after a drag of dX, dY twips; nothing for a code outside 0 to 7. No clamping:
    // the result may have a negative width or height, which the window then refuses.
    static std::optional<TwipsRect> apply(int code, const TwipsRect& before, double dX, double dY);
};
