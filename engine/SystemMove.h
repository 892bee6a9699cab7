#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

namespace engine {

// Moves a top-level window with the mouse after a button went down on it. On Wayland the
// compositor's own move loop is used; elsewhere (X11 with or without a window manager, the
// offscreen platform) the window follows the cursor until the button comes up.
class SystemMove : public QObject
{
    Q_OBJECT

public:
    // pressGlobal: where the button went down, in screen pixels; pressInWindow: the same point
    // in the window's own pixels.
    static void start(QWidget* window, QPoint pressGlobal, QPoint pressInWindow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SystemMove(QWidget* window, QPoint pressGlobal, QPoint pressInWindow);

    QWidget* m_Window = nullptr;
    QPoint m_PressGlobal;
    QPoint m_StartPos;
};

} // namespace engine
