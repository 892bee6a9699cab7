#include "engine/Cursor.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace engine {

namespace {

// Where this program last saw the pointer: at a mouse event, or where it entered a window.
class PointerWatch : public QObject
{
public:
    using QObject::QObject;

    std::optional<QPoint> seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Enter:
            if (const auto* enter = dynamic_cast<const QEnterEvent*>(event))
                seen = enter->globalPosition().toPoint();
            break;
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            seen = static_cast<const QMouseEvent*>(event)->globalPosition().toPoint();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Owned by the application object, and gone with it.
QPointer<PointerWatch> pointerWatch;

} // namespace

void watchPointer()
{
    if (pointerWatch || !QCoreApplication::instance())
        return;
    pointerWatch = new PointerWatch(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(pointerWatch);
}

void watchPointerWhereUnasked()
{
    // A Wayland client cannot ask where the pointer is; Qt answers with the last mouse event's
    // place, which misses a pointer that entered a window and has not moved since.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        watchPointer();
}

QPoint GetCursorPos()
{
    if (pointerWatch && pointerWatch->seen)
        return *pointerWatch->seen;
    return QCursor::pos();
}

QPoint ScreenToClient(const QWidget* widget, QPoint screenPoint)
{
    return widget->mapFromGlobal(screenPoint);
}

} // namespace engine
