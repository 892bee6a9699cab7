#pragma once

#include <QByteArray>
#include <QString>

// Qt ends the process with abort() (status 134) and a note on reinstalling when it cannot reach
// a display. While the application object is being made, this guard turns that end into one
// line that names DISPLAY and WAYLAND_DISPLAY, and the exit status CommandLine::kExitNoDisplay.
// Qt's own notes from that moment are held back, and passed on once the start has succeeded.
class DisplayStartGuard
{
public:
    DisplayStartGuard();
    ~DisplayStartGuard();
    DisplayStartGuard(const DisplayStartGuard&) = delete;
    DisplayStartGuard& operator=(const DisplayStartGuard&) = delete;

    // The line said, for the two variables' values (empty: not set).
    static QString message(const QByteArray& display, const QByteArray& waylandDisplay);
};
