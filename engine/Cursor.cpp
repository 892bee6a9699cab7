#include "engine/Cursor.h"

#include <QCursor>
#include <QWidget>

namespace engine {

QPoint GetCursorPos()
{
    return QCursor::pos();
}

QPoint ScreenToClient(const QWidget* widget, QPoint screenPoint)
{
    return widget->mapFromGlobal(screenPoint);
}

} // namespace engine
