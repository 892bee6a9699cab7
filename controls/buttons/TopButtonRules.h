#pragma once

// Which strip and which cell the title-bar button shows.
class TopButtonRules
{
public:
    enum Strip : short
    {
        Close = 0,
        Maximise = 1,
        Minimise = 2,
        Restore = 3
    };
    enum Cell : short
    {
        Normal = 0,
        Hover = 1,
        Pressed = 2,
        Disabled = 3
    };

    // The strip for a Value: 0 to 3 choose their strip; any other value keeps the current one.
    static short stripFor(int value, short currentStrip);
    static short cellAtRest(bool enabled);
    // The look after a move inside: pressed when Button is the primary button alone.
    static short cellForMove(short button);
};
