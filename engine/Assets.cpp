#include "engine/Assets.h"

#include <QFileInfo>
#include <QImageReader>

#include <mutex>

// Q_INIT_RESOURCE declares a function of the global namespace, so it may not be used
// inside namespace engine.
static void initAssetsResource()
{
    Q_INIT_RESOURCE(assets);
}

namespace engine {

void initAssets()
{
    static std::once_flag once;
    std::call_once(once, initAssetsResource);
}

QImage loadAsset(const QString& name)
{
    initAssets();
    return readPicture(QStringLiteral(":/assets/") + name);
}

QImage readPicture(const QString& path)
{
    QImageReader bySuffix(path, QFileInfo(path).suffix().toLatin1());
    bySuffix.setAutoDetectImageFormat(false);
    QImage picture = bySuffix.read();
    if (picture.isNull())
        picture = QImage(path);
    return picture;
}

} // namespace engine
