#include "controls/frame/ActivationTracker.h"

#include "controls/frame/ActivationRule.h"
#include "engine/ActiveForm.h"

#include <QApplication>
#include <QChildEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

ActivationTracker::ActivationTracker(QTimer* timer1, QTimer* timer2, Look look, QObject* parent)
    : QObject(parent)
    , m_Timer1(timer1)
    , m_Timer2(timer2)
    , m_Look(std::move(look))
{
    connect(m_Timer1, &QTimer::timeout, this, &ActivationTracker::Timer1_Timer);
    connect(m_Timer2, &QTimer::timeout, this, &ActivationTracker::Timer2_Timer);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &ActivationTracker::follow);
}

void ActivationTracker::watch(QWidget* window)
{
    if (window == m_Window)
        return;
    if (m_Window)
        m_Window->removeEventFilter(this);
    for (QObject* owned : std::as_const(m_OwnedWindows)) {
        owned->removeEventFilter(this);
        disconnect(owned, &QObject::destroyed, this, nullptr);
    }
    m_OwnedWindows.clear();
    m_Window = window;
    if (!window)
        return;
    window->installEventFilter(this);
    for (QObject* child : window->children())
        watchOwnedWindow(child);
}

void ActivationTracker::watchOwnedWindow(QObject* child)
{
    auto* owned = qobject_cast<QWidget*>(child);
    if (!owned || !owned->isWindow() || m_OwnedWindows.contains(owned))
        return;
    m_OwnedWindows.append(owned);
    owned->installEventFilter(this);
    connect(owned, &QObject::destroyed, this, [this, owned] { m_OwnedWindows.removeAll(owned); });
}

bool ActivationTracker::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ActivationChange:
    // A modal dialog takes the activation from the window even where the window system
    // leaves the keyboard with the window, as it does without a window manager.
    case QEvent::WindowBlocked:
    case QEvent::WindowUnblocked:
        follow();
        break;
    case QEvent::ChildAdded:
    case QEvent::ChildPolished:
        // Also the windows that a dialog owns in turn, such as a question it asks.
        watchOwnedWindow(static_cast<QChildEvent*>(event)->child());
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void ActivationTracker::follow()
{
    if (ActivationRule::timer1Acts(m_Window, engine::ActiveForm())) {
        m_Timer2->stop();
        if (m_Look.isActive() && !m_Timer1->isActive())
            m_Timer1->start(kInterval);
    } else {
        m_Timer1->stop();
        if (!m_Look.isActive() && !m_Timer2->isActive())
            m_Timer2->start(kInterval);
    }
}

// Each timer settles the look once and stops: the next activation change arms it again.
void ActivationTracker::Timer1_Timer()
{
    m_Timer1->stop();
    if (!ActivationRule::timer1Acts(m_Window, engine::ActiveForm()))
        return;
    m_Look.show(false);
}

void ActivationTracker::Timer2_Timer()
{
    m_Timer2->stop();
    if (!ActivationRule::timer2Acts(m_Window, engine::ActiveForm()))
        return;
    m_Look.show(true);
}
