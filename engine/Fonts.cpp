#include "engine/Fonts.h"

#include <QFont>

namespace engine {

void installFontSubstitutes()
{
    // DejaVu Sans descends from the same humanist design family as these faces; Tahoma is the
    // narrow member of that family, so its captions get the condensed cut to fit their buttons.
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("Trebuchet MS"), QStringLiteral("DejaVu Sans"));
}

} // namespace engine
