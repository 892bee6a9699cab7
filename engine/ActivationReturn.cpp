#include "engine/ActivationReturn.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace engine {

ActivationReturn::ActivationReturn(QWidget* window)
    : QObject(window)
    , m_Window(window)
{
    window->installEventFilter(this);
}

bool ActivationReturn::eventFilter(QObject* watched, QEvent* event)
{
    // The window is unblocked while the dialog is still on the screen: asked now, a window
    // manager hands the activation to the dialog, the window's modal child, just before the
    // dialog goes, and the keyboard is left with no window at all. Asked once the dialog has
    // been taken off the screen, the request reaches the window manager after the dialog's
    // unmapping.
    if (watched == m_Window && event->type() == QEvent::WindowUnblocked)
        QTimer::singleShot(0, this, &ActivationReturn::activate);
    return QObject::eventFilter(watched, event);
}

void ActivationReturn::activate()
{
    // Another modal dialog may have opened meanwhile; it keeps the activation.
    const QWidget* modal = QApplication::activeModalWidget();
    if (m_Window->isVisible() && !m_Window->isMinimized() && (!modal || modal == m_Window))
        m_Window->activateWindow();
}

} // namespace engine
