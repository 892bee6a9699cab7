#pragma once

#include <QImage>
#include <QString>

namespace engine {

// Registers the compiled-in pictures of assets/assets.qrc. The core is a static library,
// so nothing registers them automatically; calling this more than once is harmless.
void initAssets();

// The picture ":/assets/<name>", after initAssets(); a null image if there is none. Decoded
// once; later calls return copies of the same picture.
QImage loadAsset(const QString& name);

// Decodes every picture of the skin ahead of the first window, at a moment the program would
// otherwise wait.
void decodeSkinPictures();

// The picture in a file, read by the reader its name's suffix calls for. Qt's default reading
// first offers the file to every image plugin, loading each library (JPEG, GIF, ...) at start
// for pictures that are all BMP, PNG and ICO; only a file whose suffix misleads is offered.
QImage readPicture(const QString& path);

} // namespace engine
