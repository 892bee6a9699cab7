#pragma once

#include <QPoint>

class QWidget;

namespace engine {

// The cursor's position in screen pixels.
QPoint GetCursorPos();

// A screen point in the widget's own pixel coordinates.
QPoint ScreenToClient(const QWidget* widget, QPoint screenPoint);

} // namespace engine
