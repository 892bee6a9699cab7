/*
 * Includes all four edges: (80, 22) is inside 80 by 22.
 */
#include "controls/buttons/HoverBounds.h"

bool HoverBounds::contains(double x, double y, double width, double height)
{
    return x >= 0 && y >= 0 && x <= width && y <= height;
}
