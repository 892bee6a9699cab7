#pragma once

#include <QPoint>

#include <functional>

class QMenu;

namespace engine {

// Pops a menu up with its top-left corner at a screen point, entries chosen by the left
// button, and returns once it has closed; a chosen entry has run by then.
void PopupMenu(QMenu& menu, QPoint screenPoint);

// Tests take the place of the person through this seam: the runner receives the menu and the
// point instead of the menu being shown, and may trigger one of its entries.
using PopupMenuRunner = std::function<void(QMenu& menu, QPoint screenPoint)>;
void setPopupMenuRunner(PopupMenuRunner runner);

} // namespace engine
