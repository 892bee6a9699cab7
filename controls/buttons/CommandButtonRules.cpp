/*
 * Stateless rules: the caller keeps the rest cell and passes it in.
 */
#include "controls/buttons/CommandButtonRules.h"

short CommandButtonRules::restCellFor(int state, short currentRestCell)
{
    if (state == 1)
        return Emphasised;
    if (state == 0)
        return Normal;
    return currentRestCell;
}

short CommandButtonRules::faceAtRest(bool enabled, short restCell)
{
    return enabled ? restCell : short(Disabled);
}

short CommandButtonRules::cellForMove(short button)
{
    // Any other value, 0 included, gives Hover.
    return button == 1 ? Pressed : Hover;
}

QPointF CommandButtonRules::captionPosition(QSizeF control, QSizeF label)
{
    // A label wider than its control starts left of it: widths 50 and 60 give -5.
    return {(control.width() - label.width()) / 2, (control.height() - label.height()) / 2};
}
