#pragma once

#include <QAbstractNativeEventFilter>

namespace engine {

// Keeps Qt's idea of where our top-level windows stand equal to the X server's.
//
// When a window manager takes a window into its frame, Qt may read the window's place while
// the new frame still stands at the screen's origin: a configure notification that was queued
// before the reparenting is answered by asking the server "where is the window now", and the
// frame is moved into place only afterwards, with nothing telling the client. Qt then believes
// the window stands at 0,0, and maps drops, the window's own moves and resizes, and the
// centring of dialogs from there. So after every reparenting we ask the window manager to
// confirm the window's size without asking to move it; it answers, once the frame stands
// where it belongs, with a configure notification in screen coordinates, which Qt takes as is.
class X11WindowPlace : public QAbstractNativeEventFilter
{
public:
    // Installs the filter once, on X11 only; elsewhere it does nothing.
    static void install();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
};

} // namespace engine
