/*
 * Watches the X11 event stream for one of our top-level windows getting a new parent, and answers
 * by sending the window's current size back as a configure request. install() registers the filter
 * once an X11 connection exists; nativeEventFilter() picks out the events and hands the window to
 * confirmPlace(). Events are only observed: the filter returns false on every path, so Qt still
 * handles them.
 */
#include "engine/X11WindowPlace.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace engine {

namespace {

xcb_connection_t* connection()
{
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

bool isOurTopLevel(xcb_window_t id)
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (const QWindow* window : windows) {
        // handle() is tested first because winId() would create a native window where none exists
        // yet.
        if (window->handle() && window->winId() == id)
            return true;
    }
    return false;
}

// Asks for the window's present size and nothing else: a window manager answers such a request
// with the window's true place; without one, the server reports it, and Qt reads it afresh.
void confirmPlace(xcb_connection_t* c, xcb_window_t window)
{
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr), &std::free);
    // No reply comes if the window was destroyed meanwhile.
    if (!geometry)
        return;
    const uint32_t size[] = {geometry->width, geometry->height};
    xcb_configure_window(c, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    xcb_flush(c);
}

} // namespace

void X11WindowPlace::install()
{
    static bool installed = false;
    // Without a connection the flag stays false, so a later call can still install.
    if (installed || !connection())
        return;
    installed = true;
    static X11WindowPlace filter;
    QCoreApplication::instance()->installNativeEventFilter(&filter);
}

bool X11WindowPlace::nativeEventFilter(const QByteArray& eventType, void* message,
                                       qintptr* /*result*/)
{
    if (eventType != QByteArrayLiteral("xcb_generic_event_t"))
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client: 0x95 and 0x15 both count as 21.
    if ((event->response_type & 0x7f) != XCB_REPARENT_NOTIFY)
        return false;
    const auto* reparent = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
    if (reparent->event == reparent->window && isOurTopLevel(reparent->window)) {
        if (xcb_connection_t* c = connection())
            confirmPlace(c, reparent->window);
    }
    return false;
}

} // namespace engine
