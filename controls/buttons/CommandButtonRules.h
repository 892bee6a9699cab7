#pragma once

#include <QPointF>
#include <QSizeF>

// Which cell of its strip the command button shows, and where its caption stands.
class CommandButtonRules
{
public:
    enum Cell : short
    {
        Normal = 0,
        Pressed = 1,
        Disabled = 2,
        Hover = 3,
        Emphasised = 4
    };

    // The cell shown at rest for a State value: 1 emphasised, 0 normal; any other value keeps
    // the rest cell chosen before.
    static short restCellFor(int state, short currentRestCell);
    // What the face shows at rest: the rest cell, or the disabled cell while disabled (which
    // leaves the rest cell as it was).
    static short faceAtRest(bool enabled, short restCell);
    // The look after a move inside: pressed when Button is the primary button alone.
    static short cellForMove(short button);
    // The caption's top-left corner, centred by real division.
    static QPointF captionPosition(QSizeF control, QSizeF label);
};
