#include "engine/ActivationReturn.h"

#include <QEvent>
#include <QWidget>

namespace engine {

ActivationReturn::ActivationReturn(QWidget* window)
    : QObject(window)
{
    window->installEventFilter(this);
}

bool ActivationReturn::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowUnblocked) {
        auto* window = static_cast<QWidget*>(watched);
        if (window->isVisible() && !window->isMinimized())
            window->activateWindow();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace engine
