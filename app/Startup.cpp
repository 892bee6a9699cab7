#include "app/Startup.h"

#include "engine/Fonts.h"

#include <QCoreApplication>

void prepareTrackfuseApplication()
{
    // The name also names the user's data folder that the merge script may fall back to.
    QCoreApplication::setApplicationName(QStringLiteral("Trackfuse"));
    engine::installFontSubstitutes();
}
