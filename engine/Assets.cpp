#include "engine/Assets.h"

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
    return QImage(QStringLiteral(":/assets/") + name);
}

} // namespace engine
