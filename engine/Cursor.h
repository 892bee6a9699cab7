#pragma once

#include <QPoint>

class QWidget;

namespace engine {

// The cursor's position in screen pixels.
QPoint GetCursorPos();

// From now on GetCursorPos() answers with where the program last saw the pointer: at a mouse
// event or where it entered a window, whichever came last.
void watchPointer();

// watchPointer() on a platform that cannot be asked where the pointer is (Wayland), where the
// pointer can enter a window and stay still, and the platform's answer is then stale.
void watchPointerWhereUnasked();

// A screen point in the widget's own pixel coordinates.
QPoint ScreenToClient(const QWidget* widget, QPoint screenPoint);

} // namespace engine
