/*
 * Checks a small four-faced title-bar button by sending it synthetic events and comparing what it
 * paints with the cells of its bitmap strips. Fixture builds the button inside a host window,
 * runStep turns a short text step into a Qt event or a poll tick, and EventLog records the signals
 * together with the face shown at that moment. The table tests then compare the whole log with an
 * expected list, so the order of signal and repaint is tested too. The pointer position is faked
 * except in the last test, which goes through the engine's pointer watch.
 */
#include "controls/buttons/xptopbuttons.h"
#include "engine/Assets.h"
#include "engine/Cursor.h"
#include "engine/PropertyBag.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Replaces the platform's cursor position with a settable one, so a poll tick gives the same
// result wherever the real pointer is.
class TestTopButton : public xptopbuttons
{
public:
    using xptopbuttons::xptopbuttons;

    // Global coordinates far off the button: until a test moves the cursor, a poll tick finds it
    // outside.
    QPoint cursor{-10000, -10000};
    QPoint cursorPos() const override { return cursor; }

    // The mapping to global coordinates happens at the call, so moving the host afterwards would
    // leave the cursor at the old spot.
    void putCursor(QPoint local) { cursor = mapToGlobal(local); }
    void tickIfPolling()
    {
        // Runs the timer's handler directly instead of waiting for the interval. The guard copies
        // the real timer: once the poll has stopped, a "tick" step does nothing.
        if (Timer1->isActive())
            Timer1_Timer();
    }
    bool polling() const { return Timer1->isActive(); }
};

// A button whose poll asks the platform layer where the pointer is, as the program's do.
class PolledTopButton : public xptopbuttons
{
public:
    using xptopbuttons::xptopbuttons;

    // Unlike tickIfPolling, this runs the handler whether or not the timer is active.
    void tick() { Timer1_Timer(); }
};

// The index is the button's Value: 0 close, 1 maximise, 2 minimise, 3 restore. The first number of
// a look such as "2/0" refers to this order.
const char* const kStrips[] = {"xptopbuttons_close.bmp", "xptopbuttons_maximise.bmp",
                               "xptopbuttons_minimise.bmp", "xptopbuttons_restore.bmp"};

QImage cellOf(int strip, int cell)
{
    // A strip is one row of four cells: 0 normal, 1 hover, 2 pressed, 3 disabled. Both sides of
    // the comparison in lookOf are converted to RGB32, since images of different formats would not
    // compare equal.
    return engine::PictureClip(engine::loadAsset(QString::fromLatin1(kStrips[strip])), 1, 4)
        .GraphicCell(cell)
        .convertToFormat(QImage::Format_RGB32);
}

// The look shown, as "strip/cell", read from what the widget paints.
QString lookOf(xptopbuttons* button)
{
    // grab() renders the widget at once, so the look can be read inside a signal handler without
    // waiting for a paint event.
    const QImage shown = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int strip = 0; strip < 4; ++strip)
        for (int cell = 0; cell < 4; ++cell)
            if (shown == cellOf(strip, cell))
                return QStringLiteral("%1/%2").arg(strip).arg(cell);
    // A face matching no cell gives "none", which then shows up in the failed comparison instead
    // of stopping the run.
    return QStringLiteral("none");
}

struct Fixture
{
    // The host owns the button as its Qt parent, so the plain pointer below must not be deleted
    // separately.
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    TestTopButton* button = nullptr;

    explicit Fixture(bool show = true)
    {
        host->resize(120, 60);
        button = new TestTopButton(host.get());
        // The button covers x 40 to 60 and y 6 to 26 of the host. A local position such as 40,5 is
        // therefore off the button but still within the 120 by 60 window.
        button->move(40, 6);
        if (show)
            host->show();
    }
};

void send(TestTopButton* button, QEvent::Type type, QPoint at, Qt::MouseButton changed,
          Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), QPointF(button->mapToGlobal(at)), changed, held,
                      Qt::NoModifier);
    // Delivered synchronously and straight to the button, even for a position outside it, as
    // happens when a held button grabs the mouse.
    QApplication::sendEvent(button, &event);
}

// "move x y held", "press x y button", "release x y button", "dblclick x y button",
// "enter x y", "leave", "tick x y"; button codes 1 primary, 2 secondary, 3 both.
void runStep(TestTopButton* button, const QString& step)
{
    const QStringList w = step.split(' ');
    // "leave" carries no coordinates, so it has to be handled before w[1] and w[2] are read.
    if (w[0] == QLatin1String("leave")) {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button, &leave);
        return;
    }
    const QPoint at(w[1].toInt(), w[2].toInt());
    if (w[0] == QLatin1String("tick")) {
        // A tick step moves the fake cursor without sending a mouse event, so the poll alone can
        // notice the change.
        button->putCursor(at);
        button->tickIfPolling();
        return;
    }
    if (w[0] == QLatin1String("enter")) {
        QEnterEvent enter(at, at, button->mapToGlobal(QPointF(at)));
        QApplication::sendEvent(button, &enter);
        return;
    }
    const int code = w[3].toInt();
    Qt::MouseButtons buttons;
    if (code & 1)
        buttons |= Qt::LeftButton;
    if (code & 2)
        buttons |= Qt::RightButton;
    // Code 3 is no single button, so it suits "move" steps, which pass the held set and NoButton
    // as the changed one. Press, release and double click need code 1 or 2.
    const auto one = Qt::MouseButton(buttons.toInt());
    if (w[0] == QLatin1String("move"))
        send(button, QEvent::MouseMove, at, Qt::NoButton, buttons);
    else if (w[0] == QLatin1String("press"))
        send(button, QEvent::MouseButtonPress, at, one, buttons);
    else if (w[0] == QLatin1String("dblclick"))
        send(button, QEvent::MouseButtonDblClick, at, one, buttons);
    else
        send(button, QEvent::MouseButtonRelease, at, one, Qt::NoButton);
}

// Events in the order raised, each with the look shown at the moment it was raised.
struct EventLog
{
    // Holds signal texts and, in mouseSequences, the look after each step, in one list, so their
    // relative order is compared as well.
    QStringList entries;

    void watch(TestTopButton* button)
    {
        // Builds a handler for one signal name. It runs during the emit, so lookOf sees the face
        // of that instant: a primary press at 5,5 logs "MouseDown(1,0,5,5) at 0/2". The handlers
        // keep pointers to the log and the button, so both must stay alive while signals can
        // arrive.
        auto mouse = [this, button](const char* name) {
            return [this, button, name](short& b, short& s, float& x, float& y) {
                entries << QStringLiteral("%1(%2,%3,%4,%5) at %6")
                               .arg(QLatin1String(name))
                               .arg(b)
                               .arg(s)
                               .arg(x)
                               .arg(y)
                               .arg(lookOf(button));
            };
        };
        QObject::connect(button, &xptopbuttons::MouseDown, button, mouse("MouseDown"));
        QObject::connect(button, &xptopbuttons::MouseMove, button, mouse("MouseMove"));
        QObject::connect(button, &xptopbuttons::MouseUp, button, mouse("MouseUp"));
        QObject::connect(button, &xptopbuttons::Click, button, [this] { entries << "Click"; });
        QObject::connect(button, &xptopbuttons::MouseOut, button,
                         [this, button] { entries << "MouseOut at " + lookOf(button); });
    }
};

} // namespace

// Qt Test runs the private slots in the order declared, and a slot with a matching _data function
// once per row. The order matters here because the last test changes state for the whole process.
class tst_xptopbuttons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void creation()
    {
        Fixture f;
        QCOMPARE(f.button->size(), QSize(21, 21));
        QCOMPARE(lookOf(f.button), QString("0/0"));
        // No event loop has run since the button was made, so the timer is still active although
        // the cursor is far away.
        QVERIFY(f.button->polling());
        QCOMPARE(f.button->Value(), 0);
        QVERIFY(f.button->Enabled());
    }

    void sizeStaysFixed_data()
    {
        QTest::addColumn<QSize>("asked");
        QTest::newRow("30 x 30") << QSize(30, 30);
        QTest::newRow("10 x 40") << QSize(10, 40);
    }
    void sizeStaysFixed()
    {
        QFETCH(QSize, asked);
        Fixture f;
        f.button->resize(asked);
        QCOMPARE(f.button->size(), QSize(21, 21));
        // The move must take effect while the size is refused: asking for 30 by 30 at 5,6 gives 21
        // by 21 at 5,6.
        f.button->setGeometry(QRect(QPoint(5, 6), asked));
        QCOMPARE(f.button->geometry(), QRect(5, 6, 21, 21));
    }

    // Each row: values set in turn, with the button disabled first or not.
    void valueChoosesTheStrip_data()
    {
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("look");
        QTest::newRow("close") << QList<int>{0} << true << "0/0";
        QTest::newRow("maximise") << QList<int>{1} << true << "1/0";
        QTest::newRow("minimise") << QList<int>{2} << true << "2/0";
        QTest::newRow("restore") << QList<int>{3} << true << "3/0";
        // An unknown value is stored but leaves the strip alone: after 3 and then 7, Value() is 7
        // while the face stays 3/0.
        QTest::newRow("restore, then 7 keeps it") << QList<int>{3, 7} << true << "3/0";
        QTest::newRow("out of range from the start") << QList<int>{-1} << true << "0/0";
        QTest::newRow("set on a disabled button") << QList<int>{1} << false << "1/3";
    }
    void valueChoosesTheStrip()
    {
        QFETCH(QList<int>, values);
        QFETCH(bool, enabled);
        QFETCH(QString, look);
        Fixture f;
        f.button->setEnabled(enabled);
        QSignalSpy notices(f.button, &xptopbuttons::PropertyChanged);
        for (int value : values)
            f.button->setValue(value);
        QCOMPARE(lookOf(f.button), look);
        QCOMPARE(f.button->Value(), values.last());
        // Each assignment is announced, even one that changes nothing: the "close" row sets 0 on a
        // button already at 0 and still expects one notice.
        QCOMPARE(notices.size(), values.size());
        QCOMPARE(notices.first().first().toString(), QString("Value"));

        engine::PropertyBag bag;
        f.button->WriteProperties(bag);
        // An out-of-range value is saved as it was set, so the row with 7 reads 7 back and the row
        // with -1 reads -1.
        QCOMPARE(bag.ReadProperty("value", 0).toInt(), values.last());
    }

    // The Enabled setter shows the strip still in use and tells the host nothing.
    void enabledKeepsTheStrip()
    {
        Fixture f;
        f.button->setValue(2);
        // Attached after setValue, whose own notice would otherwise be counted.
        QSignalSpy notices(f.button, &xptopbuttons::PropertyChanged);
        f.button->setEnabled(false);
        QCOMPARE(lookOf(f.button), QString("2/3"));
        f.button->setEnabled(true);
        QCOMPARE(lookOf(f.button), QString("2/0"));
        QCOMPARE(notices.size(), 0);
    }

    // Loaded values reach the face only when the button is shown.
    void loadShowsTheStripOnceShown()
    {
        engine::PropertyBag bag;
        bag.WriteProperty("value", 1);
        bag.WriteProperty("enabled", false);
        // A key the button does not keep: the saved bag further down must hold just Enabled and
        // Value.
        bag.WriteProperty("_extentx", 556);
        Fixture f(false);
        QSignalSpy notices(f.button, &xptopbuttons::PropertyChanged);
        f.button->ReadProperties(bag);
        QCOMPARE(f.button->Value(), 1);
        QVERIFY(!f.button->Enabled());
        // Still hidden, the button already paints the disabled cell but keeps strip 0. This has to
        // be checked before show(), which brings in strip 1.
        QCOMPARE(lookOf(f.button), QString("0/3"));
        f.host->show();
        QCOMPARE(lookOf(f.button), QString("1/3"));
        QCOMPARE(notices.size(), 0);

        engine::PropertyBag saved;
        f.button->WriteProperties(saved);
        QCOMPARE(saved.keys(), (QStringList{"Enabled", "Value"}));
        // The default passed is true, so false can come only from the stored entry, found here in
        // spite of the different letter case.
        QCOMPARE(saved.ReadProperty("ENABLED", true).toBool(), false);
    }

    void newInstanceWritesNothing()
    {
        Fixture f;
        // Moves both properties off their defaults first, so the test proves that InitProperties
        // resets them and the face.
        f.button->setValue(3);
        f.button->setEnabled(false);
        f.button->InitProperties();
        QCOMPARE(lookOf(f.button), QString("0/0"));
        engine::PropertyBag bag;
        f.button->WriteProperties(bag);
        QVERIFY2(bag.isEmpty(), qPrintable(bag.keys().join(',')));
    }

    // Press and release change the look before raising their event; a move raises its event
    // before changing the look (the look at each event is logged with it).
    void mouseSequences_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("expected");
        // Each step adds its signals and then the look it leaves. The first move logs its signal
        // at 0/0 and ends at 0/1; the final tick at 40,5 raises MouseOut while the face is still
        // 0/1, and then the face returns to 0/0.
        QTest::newRow("ordinary click")
            << QStringList{"move 5 5 0", "press 5 5 1", "release 5 5 1", "move 6 5 0", "tick 40 5"}
            << QStringList{"MouseMove(0,0,5,5) at 0/0",
                           "0/1",
                           "MouseDown(1,0,5,5) at 0/2",
                           "0/2",
                           "MouseUp(1,0,5,5) at 0/0",
                           "Click",
                           "0/0",
                           "MouseMove(0,0,6,5) at 0/0",
                           "0/1",
                           "MouseOut at 0/1",
                           "0/0"};
        // Outside the button a drag raises no MouseMove and keeps the pressed face until the poll
        // notices. The release still raises MouseUp, but no Click.
        QTest::newRow("press, drag out, release outside")
            << QStringList{"press 5 5 1", "move 40 5 1", "tick 40 5", "release 40 5 1"}
            << QStringList{"MouseDown(1,0,5,5) at 0/2", "0/2", "0/2", "MouseOut at 0/2", "0/0",
                           "MouseUp(1,0,40,5) at 0/0",  "0/0"};
        QTest::newRow("drag out and back")
            << QStringList{"press 5 5 1", "move 40 5 1", "move 9 9 1"}
            << QStringList{"MouseDown(1,0,5,5) at 0/2", "0/2", "0/2", "MouseMove(1,0,9,9) at 0/2",
                           "0/2"};
        // A move keeps the pressed face when the primary button alone is held. With code 2 or 3
        // the face turns to hover, and releasing the secondary button raises no Click.
        QTest::newRow("secondary and both buttons")
            << QStringList{"press 5 5 2", "move 6 5 2", "move 7 5 3", "release 7 5 2"}
            << QStringList{"MouseDown(2,0,5,5) at 0/2", "0/2", "MouseMove(2,0,6,5) at 0/2", "0/1",
                           "MouseMove(3,0,7,5) at 0/1", "0/1", "MouseUp(2,0,7,5) at 0/0",   "0/0"};
        // The pixels run from 0 to 20, yet 21 still counts as inside and 22 is the first position
        // outside. The repeated tick adds no second MouseOut because the poll has stopped.
        QTest::newRow("edge lines count as inside")
            << QStringList{"move 21 21 0", "tick 21 21", "tick 21 22", "tick 21 22"}
            << QStringList{
                   "MouseMove(0,0,21,21) at 0/0", "0/1", "0/1", "MouseOut at 0/1", "0/0", "0/0"};
        // A pointer that lands on the button in one jump brings only an enter.
        QTest::newRow("enter counts as the first move")
            << QStringList{"enter 5 5", "tick 5 5"}
            << QStringList{"MouseMove(0,0,5,5) at 0/0", "0/1", "0/1"};
        // Where the cursor position goes stale off the window, the leave alone ends the hover.
        QTest::newRow("leave ends the hover, stale cursor inside")
            << QStringList{"move 5 5 0", "leave", "tick 5 5"}
            << QStringList{"MouseMove(0,0,5,5) at 0/0", "0/1", "MouseOut at 0/1", "0/0", "0/0"};
        QTest::newRow("leave after the poll has ended raises nothing")
            << QStringList{"move 5 5 0", "tick 40 5", "leave"}
            << QStringList{"MouseMove(0,0,5,5) at 0/0", "0/1", "MouseOut at 0/1", "0/0", "0/0"};
        // Qt delivers the second press of a double click as its own event type. It raises no
        // signal here, and the release after it gives MouseUp without Click.
        QTest::newRow("double click is not a press")
            << QStringList{"press 5 5 1", "release 5 5 1", "dblclick 5 5 1", "release 5 5 1"}
            << QStringList{"MouseDown(1,0,5,5) at 0/2",
                           "0/2",
                           "MouseUp(1,0,5,5) at 0/0",
                           "Click",
                           "0/0",
                           "0/0",
                           "MouseUp(1,0,5,5) at 0/0",
                           "0/0"};
    }
    void mouseSequences()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        Fixture f;
        // The poll is active from creation, so the cursor starts on the button and no MouseOut is
        // due before the steps ask for one.
        f.button->putCursor({5, 5});
        EventLog log;
        log.watch(f.button);
        for (const QString& step : steps) {
            runStep(f.button, step);
            log.entries << lookOf(f.button);
        }
        QCOMPARE(log.entries, expected);
    }

    void moveHandlerThatSetsButtonGetsThePressedLook()
    {
        Fixture f;
        // The arguments are references, and the button picks the face after the handler returns.
        // Changing 0 to 1 here therefore gives the pressed cell 2 instead of hover cell 1.
        QObject::connect(f.button, &xptopbuttons::MouseMove, f.button,
                         [](short& button, short&, float&, float&) { button = 1; });
        runStep(f.button, "move 5 5 0");
        QCOMPARE(lookOf(f.button), QString("0/2"));
    }

    // The poll runs from creation: the first tick with the cursor away raises MouseOut once.
    void pollFromCreationStopsAfterOneMouseOut()
    {
        Fixture f;
        f.button->cursor = QPoint(-10000, -10000);
        QSignalSpy outs(f.button, &xptopbuttons::MouseOut);
        // This test lets the real timer fire: QTRY_COMPARE runs the event loop until the count
        // matches or its time runs out.
        QTRY_COMPARE(outs.size(), 1);
        QVERIFY(!f.button->polling());
        // Keeps the event loop running for a while, so a timer that was still active would have a
        // chance to raise a second MouseOut.
        QTest::qWait(40);
        QCOMPARE(outs.size(), 1);
    }

    void disabledButtonKeepsItsLookWhenLeft()
    {
        Fixture f;
        f.button->setValue(1);
        f.button->setEnabled(false);
        f.button->putCursor({5, 5});
        EventLog log;
        log.watch(f.button);
        runStep(f.button, "tick 5 5");
        // Local x 30 is past the edge, so MouseOut is raised even on a disabled button, but the
        // face stays at disabled cell 3 rather than going back to 0.
        runStep(f.button, "tick 30 5");
        QCOMPARE(log.entries, QStringList{"MouseOut at 1/3"});
        QVERIFY(!f.button->polling());
        QCOMPARE(lookOf(f.button), QString("1/3"));

        // No mouse input reaches it, so the poll never starts again.
        runStep(f.button, "move 5 5 0");
        runStep(f.button, "press 5 5 1");
        // The same click again through Qt Test's own helper, besides the events built by send().
        QTest::mouseClick(f.button, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(log.entries, QStringList{"MouseOut at 1/3"});
        QVERIFY(!f.button->polling());
        QCOMPARE(lookOf(f.button), QString("1/3"));
    }

    // A pointer can enter the window right onto the button and stay still: on Wayland the
    // button hears of it only by the entry, and the platform's cursor position is still where
    // the last mouse event was. The hover look stays until the pointer is seen elsewhere.
    // (Last here: the pointer watch, once on, stays on for the rest of the run.)
    void hoverAfterAnEntryWithoutMotion()
    {
        engine::watchPointer();
        QWidget host;
        host.resize(120, 60);
        // TestTopButton would not do here, because its fake cursor would bypass the pointer
        // position this test is about.
        auto* button = new PolledTopButton(&host);
        button->move(40, 6);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const auto moveTo = [&](QPointF local) {
            QMouseEvent move(QEvent::MouseMove, local, local, host.mapToGlobal(local), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&host, &move);
        };

        // Leaves the last seen position at 2,50 in the host, outside the button, before the entry
        // arrives. That makes it the stale position the next tick must not act on.
        moveTo({2, 50});
        const QPointF inside(5, 5);
        QEnterEvent enter(inside, inside, button->mapToGlobal(inside));
        QApplication::sendEvent(button, &enter);
        QCOMPARE(lookOf(button), QString("0/1"));
        button->tick();
        QCOMPARE(lookOf(button), QString("0/1"));

        // Seen outside the button after the entry: the poll ends the hover.
        moveTo({2, 50});
        // The position is the same as before the entry, but it has now been reported after it, so
        // this tick ends the hover.
        button->tick();
        QCOMPARE(lookOf(button), QString("0/0"));
    }
};

// Supplies main() with the QApplication that widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(tst_xptopbuttons)
#include "tst_xptopbuttons.moc"
