/*
 * Loads two bitmap sizes into one QIcon, which picks the fitting one when it is drawn.
 */
#include "engine/ProgramIcon.h"

#include "engine/Assets.h"

#include <QPixmap>

namespace engine {

QIcon programIcon()
{
    QIcon icon;
    for (const char* name : {"program_icon_16.png", "program_icon_32.png"})
        icon.addPixmap(QPixmap::fromImage(loadAsset(QString::fromLatin1(name))));
    return icon;
}

} // namespace engine
