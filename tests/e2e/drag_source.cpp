// A second program for the end-to-end drop tests: a small window that starts a drag of the
// file paths named on its command line as soon as a mouse button goes down on it. It prints
// one line for each of these moments:
//   "ready"     its window is on screen and can take the press;
//   "pressed"   the press has come and the drag begins;
//   "accepted"  a target has first said it would take the drop where the pointer is;
//   the answer  "copy", "move", "link" or "none": what the target said once the drag is over.
//
// QDrag::exec returns as soon as the drop has been sent, before the target has read the data:
// over XDND the target fetches the paths from this program only on receiving the drop. So the
// answer printed is the target's XdndFinished, and it is printed only once that has come,
// which is when this program may end. A drag that ends without a drop prints "none" as soon as
// Qt lets go of it.
//
// Usage: drag_source TITLE PATH...

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

xcb_connection_t* x11Connection()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(const char* name)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return XCB_NONE;
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t result = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return result;
}

void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// Watches the target's XdndStatus and XdndFinished messages; Qt handles them as well. At
// XdndFinished Qt lets go of the drag's data, which ends the QDrag.
class TargetWatch : public QAbstractNativeEventFilter
{
public:
    TargetWatch()
        : m_Status(atom("XdndStatus"))
        , m_Finished(atom("XdndFinished"))
        , m_Copy(atom("XdndActionCopy"))
        , m_Move(atom("XdndActionMove"))
        , m_Link(atom("XdndActionLink"))
    {
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        const uint32_t* data = client->data.data32;
        const bool accepted = data[1] & 1;
        if (client->type == m_Status && accepted && !m_AcceptedSaid) {
            m_AcceptedSaid = true;
            say("accepted");
        }
        if (client->type != m_Finished)
            return false;
        m_Answer = !accepted                                  ? "none"
                   : data[2] == m_Move                        ? "move"
                   : data[2] == m_Link                        ? "link"
                   : data[2] == m_Copy || data[2] == XCB_NONE ? "copy"
                                                              : "none";
        return false;
    }

    // What the target said at the end of the drop; "none" when it never finished one.
    const char* answer() const { return m_Answer; }

private:
    xcb_atom_t m_Status;
    xcb_atom_t m_Finished;
    xcb_atom_t m_Copy;
    xcb_atom_t m_Move;
    xcb_atom_t m_Link;
    const char* m_Answer = "none";
    bool m_AcceptedSaid = false;
};

class DragSource : public QWidget
{
public:
    DragSource(QList<QUrl> urls, const TargetWatch& watch)
        : m_Urls(std::move(urls))
        , m_Watch(watch)
    {
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        if (m_Ready)
            return;
        m_Ready = true;
        say("ready");
    }

    void mousePressEvent(QMouseEvent* /*event*/) override
    {
        if (m_Started)
            return;
        m_Started = true;
        say("pressed");
        auto* data = new QMimeData;
        data->setUrls(m_Urls);
        // The platform owns the drag once it runs; it ends the QDrag when the target has
        // finished with the drop, or at once when no drop was made.
        QPointer<QDrag> drag = new QDrag(this);
        drag->setMimeData(data);
        connect(drag, &QObject::destroyed, this, [this] { say(m_Watch.answer()); });
        drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    }

private:
    QList<QUrl> m_Urls;
    const TargetWatch& m_Watch;
    bool m_Ready = false;
    bool m_Started = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: drag_source TITLE PATH...\n");
        return 2;
    }
    if (!x11Connection()) {
        std::fprintf(stderr, "drag_source: needs an X11 display\n");
        return 2;
    }
    TargetWatch watch;
    app.installNativeEventFilter(&watch);
    QList<QUrl> urls;
    for (qsizetype i = 2; i < args.size(); ++i)
        urls << QUrl::fromLocalFile(args.at(i));
    DragSource window(urls, watch);
    window.setWindowTitle(args.at(1));
    window.setGeometry(0, 0, 120, 120);
    window.show();
    return app.exec();
}
