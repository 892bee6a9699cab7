#include "engine/SystemMove.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace engine {

void SystemMove::start(QWidget* window, QPoint pressGlobal)
{
    if (!window)
        return;
    window = window->window();
    if (QWindow* handle = window->windowHandle(); handle && handle->startSystemMove())
        return;
    new SystemMove(window, pressGlobal);
}

SystemMove::SystemMove(QWidget* window, QPoint pressGlobal)
    : QObject(window)
    , m_Window(window)
    , m_PressGlobal(pressGlobal)
    , m_StartPos(window->pos())
{
    // The pressed widget holds the mouse grab, so its moves and the release pass through here.
    QCoreApplication::instance()->installEventFilter(this);
}

bool SystemMove::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (watched->isWidgetType() && (mouse->buttons() & Qt::AllButtons))
            m_Window->move(m_StartPos + mouse->globalPosition().toPoint() - m_PressGlobal);
        break;
    }
    case QEvent::MouseButtonRelease:
        if (watched->isWidgetType() &&
            static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) {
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
