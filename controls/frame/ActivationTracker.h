#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QTimer;
class QWidget;

// Decides which look the frame shows as its window's activation changes. Activation changes
// arrive as events (the application's focus window, the window's own and its dialogs'
// activation, a modal dialog blocking or releasing the window); each arms the one timer whose
// look is not the one shown, and that timer settles the look once and stops, so the brief
// moment between a window's deactivation and its dialog's activation does not flicker and
// nothing ticks while nothing changes.
class ActivationTracker : public QObject
{
    Q_OBJECT

public:
    static constexpr int kInterval = 10;

    // How the tracker reads and sets the frame's look.
    struct Look
    {
        std::function<bool()> isActive;
        std::function<void(bool active)> show;
    };

    // timer1 waits for the window to lose its activation, timer2 for the window to have it;
    // both belong to the frame, which also starts and stops them on focus changes.
    ActivationTracker(QTimer* timer1, QTimer* timer2, Look look, QObject* parent);

    // The frame's window; nullptr while the frame has none.
    void watch(QWidget* window);

    void Timer1_Timer();
    void Timer2_Timer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    // A dialog or other window that the watched window owns: its activation is the window's.
    void watchOwnedWindow(QObject* child);

    QTimer* m_Timer1;
    QTimer* m_Timer2;
    Look m_Look;
    QPointer<QWidget> m_Window;
    QList<QObject*> m_OwnedWindows;
};
