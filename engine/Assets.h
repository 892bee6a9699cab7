#pragma once

#include <QImage>
#include <QString>

namespace engine {

// Registers the compiled-in pictures of assets/assets.qrc. The core is a static library,
// so nothing registers them automatically; calling this more than once is harmless.
void initAssets();

// The picture ":/assets/<name>", after initAssets(); a null image if there is none.
QImage loadAsset(const QString& name);

} // namespace engine
