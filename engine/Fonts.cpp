#include "engine/Fonts.h"

#include <QFont>

namespace engine {

void installFontSubstitutes()
{
    // DejaVu Sans descends from the same humanist design family as these faces and is
    // always present on Debian (fonts-dejavu-core).
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("Trebuchet MS"), QStringLiteral("DejaVu Sans"));
}

} // namespace engine
