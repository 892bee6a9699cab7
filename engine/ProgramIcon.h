#pragma once

#include <QIcon>

namespace engine {

// The program's own icon, a small window with a blue title bar, at 16 and 32 pixels.
QIcon programIcon();

} // namespace engine
