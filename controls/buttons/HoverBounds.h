#pragma once

// The bounds test of the buttons' moves and hover polls: a point counts as inside when
// 0 ≤ x ≤ width and 0 ≤ y ≤ height, so the lines x = width and y = height, one pixel beyond
// the right and bottom edges, are inside too.
class HoverBounds
{
public:
    static bool contains(double x, double y, double width, double height);
};
