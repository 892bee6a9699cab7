#pragma once

class QWidget;

// When the activation timers act. parent is the frame's window and active the application's
// active window; either is null when its query failed, and a failed query lets the step run.
struct ActivationRule
{
    // Timer1 waits for the parent to lose its activation.
    static bool timer1Acts(const QWidget* parent, const QWidget* active)
    {
        return !parent || !active || parent != active;
    }
    // Timer2 waits for the parent to be active.
    static bool timer2Acts(const QWidget* parent, const QWidget* active)
    {
        return !parent || !active || parent == active;
    }
};
