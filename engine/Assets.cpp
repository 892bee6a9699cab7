#include "engine/Assets.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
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
    // Every button of a kind shows the same strips: each picture is decoded once, and the
    // copies share it until one is painted on.
    static std::mutex guard;
    static QHash<QString, QImage> decoded;
    const std::lock_guard<std::mutex> lock(guard);
    const auto found = decoded.constFind(name);
    if (found != decoded.constEnd())
        return *found;
    const QImage picture = readPicture(QStringLiteral(":/assets/") + name);
    decoded.insert(name, picture);
    return picture;
}

void decodeSkinPictures()
{
    initAssets();
    for (const QString& name :
         QDir(QStringLiteral(":/assets"), QStringLiteral("*.bmp")).entryList())
        loadAsset(name);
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
