#pragma once

#include <QObject>

class QWidget;

namespace engine {

// Gives a window back its activation, and so its keyboard focus, when the modal dialog that
// blocked it closes. A window manager does that for a dialog's owner; without one, X11 hands
// the keyboard to the root window, where no key reaches the program.
class ActivationReturn : public QObject
{
    Q_OBJECT

public:
    // Watches window, which owns the watcher.
    explicit ActivationReturn(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void activate();

    QWidget* m_Window;
};

} // namespace engine
