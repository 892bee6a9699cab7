#include "engine/SystemMove.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace engine {

void SystemMove::start(QWidget* window, QPoint pressGlobal, QPoint pressInWindow)
{
    if (!window)
        return;
    window = window->window();
    // On X11 the window follows the cursor by our own hand: openbox's own move loop makes a
    // frameless window that it has not moved itself jump by its own offset at the first motion.
    // Elsewhere (Wayland) only the compositor can move a window.
    const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
    if (QWindow* handle = window->windowHandle(); !x11 && handle && handle->startSystemMove())
        return;
    new SystemMove(window, pressGlobal, pressInWindow);
}

SystemMove::SystemMove(QWidget* window, QPoint pressGlobal, QPoint pressInWindow)
    : QObject(window)
    , m_Window(window)
    , m_PressGlobal(pressGlobal)
    // A window manager that reparents the window may leave Qt's idea of its place stale; where
    // the press stood on screen and in the window tells the real one.
    , m_StartPos(pressGlobal - pressInWindow)
{
    // The pressed widget holds the mouse grab, so its moves and the release pass through here.
    QCoreApplication::instance()->installEventFilter(this);
}

bool SystemMove::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!watched->isWidgetType() || !(mouse->buttons() & Qt::AllButtons))
            break;
        m_Window->move(m_StartPos + mouse->globalPosition().toPoint() - m_PressGlobal);
        break;
    }
    case QEvent::MouseButtonRelease:
        if (watched->isWidgetType() &&
            static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) {
            // Motion may have been compressed; the window ends where the button came up.
            m_Window->move(m_StartPos +
                           static_cast<QMouseEvent*>(event)->globalPosition().toPoint() -
                           m_PressGlobal);
            QCoreApplication::instance()->removeEventFilter(this);
            deleteLater();
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace engine
