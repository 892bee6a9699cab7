/*
 * Stateless choices of strip and cell; the caller passes in what it shows now.
 */
#include "controls/buttons/TopButtonRules.h"

short TopButtonRules::stripFor(int value, short currentStrip)
{
    return value >= Close && value <= Restore ? static_cast<short>(value) : currentStrip;
}

short TopButtonRules::cellAtRest(bool enabled)
{
    return enabled ? Normal : Disabled;
}

short TopButtonRules::cellForMove(short button)
{
    // Button code 0 gives Hover.
    return button == 1 ? Pressed : Hover;
}
