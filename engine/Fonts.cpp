#include "engine/Fonts.h"

#include <QFontDatabase>
#include <QHash>

namespace engine {

namespace {

struct Substitute
{
    QLatin1String designed;
    QLatin1String installed;
};

// DejaVu Sans descends from the same humanist design family as these faces; Tahoma is the
// narrow member of that family, so its captions get the condensed cut to fit their buttons.
const Substitute kSubstitutes[] = {
    {QLatin1String("Tahoma"), QLatin1String("DejaVu Sans Condensed")},
    {QLatin1String("MS Sans Serif"), QLatin1String("DejaVu Sans")},
    {QLatin1String("Trebuchet MS"), QLatin1String("DejaVu Sans")},
};

// Whether the font database holds the family, under its own name or with a foundry.
bool isInstalled(const QString& family)
{
    const QString withFoundry = family + QLatin1String(" [");
    for (const QString& name : QFontDatabase::families()) {
        if (name.compare(family, Qt::CaseInsensitive) == 0 ||
            name.startsWith(withFoundry, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

void installFontSubstitutes()
{
    for (const Substitute& substitute : kSubstitutes)
        QFont::insertSubstitution(substitute.designed, substitute.installed);
}

QFont installedFont(const QFont& font)
{
    const QString family = font.family();
    for (const Substitute& substitute : kSubstitutes) {
        if (family.compare(substitute.designed, Qt::CaseInsensitive) != 0)
            continue;
        // A system that has the designed family keeps it, as Qt's own substitution does.
        static QHash<QString, bool> installed;
        const QString key = family.toCaseFolded();
        auto known = installed.constFind(key);
        if (known == installed.constEnd())
            known = installed.insert(key, isInstalled(family));
        if (*known)
            return font;
        QFont drawn = font;
        drawn.setFamily(substitute.installed);
        return drawn;
    }
    return font;
}

} // namespace engine
