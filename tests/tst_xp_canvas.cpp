// The frame control on a borderless window: layout, pictures by window state, pointer shapes,
// caption, icon and persistence, moving and resizing its window, the events it raises and the
// activation timers. Looks are checked by grabbing the widgets and reading pixels.

#include "controls/frame/PointerShapes.h"
#include "controls/frame/xp_canvas.h"
#include "engine/Form.h"
#include "engine/PropertyBag.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

// A picture whose pixel (x, y) is RGB x, y, tag: every column and row can be told apart, and
// the tag tells the pictures apart.
QImage ramp(int width, int height, int tag)
{
    // Red and green hold the coordinates, and qRgb() keeps eight bits of each, so a picture wider
    // or taller than 256 would repeat its values. The largest one used here is 66 by 29.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x, y, tag));
    return image;
}

QImage grabbed(QWidget* widget)
{
    // grab() paints the widget with its child widgets into a pixmap, so a label or the icon over a
    // strip is part of the result. Tests that want the bare title picture therefore read rows
    // above 6, where the labels begin.
    return widget->grab().toImage();
}

// Title 1, maximised title 2, left 3, right 4, bottom 5, in both looks.
void useRamps(xp_canvas& frame)
{
    // Both looks get the same picture, so a change of activation during a test can't alter the
    // pixels that it reads.
    frame.imgtop1 = frame.imgtop2 = ramp(66, 29, 1);
    frame.imgtopmax1 = frame.imgtopmax2 = ramp(66, 29, 2);
    frame.imgleft1 = frame.imgleft2 = ramp(5, 31, 3);
    frame.imgright1 = frame.imgright2 = ramp(5, 31, 4);
    frame.imgbottom1 = frame.imgbottom2 = ramp(49, 5, 5);
    // SetFocus() comes after the assignments because it brings up the active look, and with it the
    // pictures just assigned.
    frame.SetFocus();
}

// A borderless 500 × 400 window filled by a frame, as the main window is.
struct Host
{
    // The window is the frame's parent and deletes it, so the frame pointer below needs no
    // clean-up and must not be used once the window is gone.
    engine::Form window;
    xp_canvas* frame = nullptr;

    // With show set to false nothing here runs the event loop. A test can then look at the frame
    // just as it was created, or put the focus on a hosted control before the window first
    // appears.
    explicit Host(bool show = true)
    {
        window.setGeometry(100, 120, 500, 400);
        frame = new xp_canvas(&window);
        frame->setObjectName(QStringLiteral("xp_canvas1"));
        frame->setGeometry(0, 0, 500, 400);
        if (show) {
            window.show();
            QApplication::setActiveWindow(&window);
            QVERIFY(QTest::qWaitForWindowExposed(&window));
        }
    }
    void setState(Qt::WindowStates state)
    {
        // The wait runs the event loop until the window reports the new state. Callers read
        // geometry right after this method, so a maximised window must also have reached its final
        // place, or a late move would look like something the test had caused.
        window.setWindowState(state);
        QTRY_COMPARE(window.windowState(), state);
        // The platform places a maximised window in its own time.
        if (state & Qt::WindowMaximized)
            QTRY_COMPARE(window.frameGeometry(), window.screen()->availableGeometry());
    }
    // The form gives its position and size in twips. The drag rows expect 15 twips to the pixel,
    // so the 500 × 400 window reads 7500 × 6000. Comparing these values avoids a conversion in the
    // test.
    QRectF twips() const { return {window.Left(), window.Top(), window.Width(), window.Height()}; }
};

// Shows a hidden host, active, with the focus on a control that its frame holds.
void showActiveWithHostedFocus(Host& host, QLineEdit*& hosted)
{
    // The frame owns the line edit, and the reference hands the caller a pointer to it. setFocus()
    // on a control whose window is still hidden marks it as that window's focus widget, so it
    // receives the focus when the window is activated below.
    hosted = new QLineEdit(host.frame);
    hosted->setGeometry(50, 100, 100, 20);
    hosted->setFocus();
    host.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    QApplication::setActiveWindow(&host.window);
}

// The order matters: shapes() reads the pieces in this order and the result is compared, place by
// place, with kSizingShapes. A piece added or moved here needs the same change in both lists of
// expected shapes.
QList<QWidget*> pointerPieces(const xp_canvas& f)
{
    return {f.picleft,      f.picright,     f.picbottom,    f.imgresize(6),
            f.imgresize(2), f.imgresize(4), f.imgresize(5), f.imgresize(7)};
}

QList<int> shapes(const xp_canvas& frame)
{
    QList<int> result;
    for (QWidget* piece : pointerPieces(frame))
        result << piece->cursor().shape();
    return result;
}

// By place: left, right, bottom, then the handles 6 (top right), 2 (top), 4 (bottom right), 5
// (bottom left) and 7 (top left). Opposite corners share a diagonal, so 6 and 5 have one shape, 4
// and 7 the other.
const QList<int> kSizingShapes{Qt::SizeHorCursor,   Qt::SizeHorCursor,  Qt::SizeVerCursor,
                               Qt::SizeBDiagCursor, Qt::SizeVerCursor,  Qt::SizeFDiagCursor,
                               Qt::SizeBDiagCursor, Qt::SizeFDiagCursor};
// The parentheses matter: they make eight copies of the arrow, one for each pointer piece. Braces
// would make a list of two numbers.
const QList<int> kArrowShapes(8, Qt::ArrowCursor);

// The blue component tells which ramp a strip shows.
int tagAt(QWidget* strip, QPoint at)
{
    // Blue is the same all over a ramp, so the point need not be mapped back through the
    // stretching to tell which picture was painted.
    return qBlue(grabbed(strip).pixel(at));
}

// A copy of what one mouse event carried. The signals pass their arguments by reference, so the
// values have to be copied while the handler runs.
struct MouseRecord
{
    QString event;
    short button, shift;
    float x, y;
};

} // namespace

// Qt Test runs the private slots as tests, and a slot with the suffix _data supplies the rows for
// the test of that name. The class has no fields: tests build their own Host, so window state,
// pictures and timers don't carry over from one test to the next.
class tst_xp_canvas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void piecesInCreationOrder()
    {
        Host host(false);
        xp_canvas& f = *host.frame;
        // Later pieces lie above earlier ones in the same container.
        const QObjectList top = f.pictop->children();
        // Comparing the whole list also catches an extra child in the strip. lblshadow comes last
        // and so lies over lblcaption where the two overlap, which captionWhileShown() relies on
        // when it looks for white pixels.
        QCOMPARE(top, (QObjectList{f.lblcaption, f.imgicon, f.imgresize(6), f.imgresize(7),
                                   f.imgresize(2), f.lblshadow}));
        QCOMPARE(f.picbottom->children(), (QObjectList{f.imgresize(5), f.imgresize(4)}));
        const QObjectList own = f.children();
        QCOMPARE(own.indexOf(f.Timer2), 0);
        QCOMPARE(own.indexOf(f.Timer1), 1);
        // For the strips just the relative order is fixed, so other children may lie between them,
        // while the two timers must be the first two children.
        QVERIFY(own.indexOf(f.pictop) < own.indexOf(f.picbottom));
        QVERIFY(own.indexOf(f.picbottom) < own.indexOf(f.picleft));
        QVERIFY(own.indexOf(f.picleft) < own.indexOf(f.picright));
        QCOMPARE(f.Timer1->interval(), 10);
        QCOMPARE(f.Timer2->interval(), 10);
        // Both timers still run because no event has been processed since the frame was created.
        // With a shown host, the wait for exposure could last longer than their 10 ms and they
        // might have stopped already.
        QVERIFY(f.Timer1->isActive() && f.Timer2->isActive());

        for (QLabel* label : {f.lblcaption, f.lblshadow}) {
            QCOMPARE(label->font().family(), QString("Trebuchet MS"));
            QCOMPARE(label->font().pointSizeF(), 9.75);
            QCOMPARE(label->font().weight(), QFont::Bold);
            QVERIFY(!label->autoFillBackground());
        }
        QCOMPARE(f.lblcaption->palette().color(QPalette::WindowText), QColor(Qt::white));
        // The caption is plain white, but the shadow takes the application's text colour, so the
        // expected value is read from the palette and not written as a number.
        QCOMPARE(f.lblshadow->palette().color(QPalette::WindowText),
                 QGuiApplication::palette().color(QPalette::WindowText));
        QCOMPARE(f.lblcaption->pos(), QPoint(26, 6));
        QCOMPARE(f.lblshadow->pos(), QPoint(28, 8));
        QCOMPARE(f.imgicon->geometry(), QRect(6, 8, 16, 16));
    }

    // The top-right handle is placed from the parent's width, so it follows every change of
    // that width, also one that comes after the state change (a restore from maximised).
    void topRightHandleFollowsTheParentsWidth()
    {
        Host host;
        xp_canvas& f = *host.frame;
        host.setState(Qt::WindowMaximized);
        // An explicit size makes the expected place independent of the screen: the handle is 9
        // wide, so at a width of 900 it starts at 891, and after the restore to 500 at 491.
        host.window.resize(900, 700);
        QTRY_COMPARE(f.imgresize(6)->geometry(), QRect(891, 0, 9, 9));
        host.setState(Qt::WindowNoState);
        host.window.resize(500, 400);
        QTRY_COMPARE(f.imgresize(6)->geometry(), QRect(491, 0, 9, 9));
        QCOMPARE(f.imgresize(6)->cursor().shape(), Qt::SizeBDiagCursor);
    }

    // A frame 500 × 400 on a parent of the same width.
    void layoutAt500By400()
    {
        Host host;
        xp_canvas& f = *host.frame;
        useRamps(f);

        // The strips share out the 400 rows: 29 for the title and 5 for the bottom leave 366 for
        // the sides, which start at row 29. The top handle fills the 500 − 2 × 9 = 482 columns
        // between the two corner handles.
        QCOMPARE(f.pictop->geometry(), QRect(0, 0, 500, 29));
        QCOMPARE(f.picbottom->geometry(), QRect(0, 395, 500, 5));
        QCOMPARE(f.picleft->geometry(), QRect(0, 29, 5, 366));
        QCOMPARE(f.picright->geometry(), QRect(495, 29, 5, 366));
        QCOMPARE(f.imgresize(6)->geometry(), QRect(491, 0, 9, 9));
        QCOMPARE(f.imgresize(7)->geometry(), QRect(0, 0, 9, 9));
        QCOMPARE(f.imgresize(2)->geometry(), QRect(9, 0, 482, 9));
        // Positions are relative to the bottom strip, which is 5 high, while the handles are 9
        // high. At −4 this handle ends level with the strip's lower edge and its rows 0 to 3 are
        // cut off by the strip, so presses on it elsewhere use row 6, which is row 2 of the strip.
        QCOMPARE(f.imgresize(4)->geometry(), QRect(491, -4, 9, 9));
        QCOMPARE(f.imgresize(5)->geometry(), QRect(0, 0, 9, 9));

        // Rows above the labels and icon: the caps keep their columns, the middle stretches.
        const QImage title = grabbed(f.pictop);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 5; ++x) {
                QCOMPARE(title.pixel(x, y), qRgb(x, y, 1));
                QCOMPARE(title.pixel(495 + x, y), qRgb(61 + x, y, 1));
            }
            // Red is the source column. It must never fall from left to right, and all 56 middle
            // columns must turn up, which together show that the middle is stretched evenly in
            // order, with nothing skipped or mirrored.
            QSet<int> middleColumns;
            int previous = 5;
            for (int x = 5; x < 495; ++x) {
                const QRgb p = title.pixel(x, y);
                QCOMPARE(qGreen(p), y);
                QVERIFY(qRed(p) >= previous);
                previous = qRed(p);
                middleColumns << qRed(p);
            }
            QCOMPARE(qRed(title.pixel(5, y)), 5);
            QCOMPARE(qRed(title.pixel(494, y)), 60);
            QCOMPARE(middleColumns.size(), 56);
        }

        // The side and bottom pictures are stretched whole, their corner columns included.
        const QImage left = grabbed(f.picleft);
        QCOMPARE(left.size(), QSize(5, 366));
        for (int x = 0; x < 5; ++x) {
            QCOMPARE(left.pixel(x, 0), qRgb(x, 0, 3));
            QCOMPARE(left.pixel(x, 365), qRgb(x, 30, 3));
        }
        QCOMPARE(grabbed(f.picright).pixel(4, 365), qRgb(4, 30, 4));
        const QImage bottom = grabbed(f.picbottom);
        QCOMPARE(bottom.pixel(0, 0), qRgb(0, 0, 5));
        QCOMPARE(bottom.pixel(499, 4), qRgb(48, 4, 5));

        // The inner area shows the frame's own colour.
        QCOMPARE(grabbed(&f).pixelColor(250, 200), QColor(236, 233, 216));
    }

    void titleByWindowState()
    {
        Host host;
        xp_canvas& f = *host.frame;
        useRamps(f);
        // Row 2 lies above the labels and the icon, and column 250 is in the stretched middle, so
        // nothing but the title picture shows at this point.
        const QPoint probe(250, 2);
        QCOMPARE(tagAt(f.pictop, probe), 1);

        host.setState(Qt::WindowMaximized);
        QCOMPARE(tagAt(f.pictop, probe), 2);
        host.setState(Qt::WindowNoState);
        QCOMPARE(tagAt(f.pictop, probe), 1);

        // Minimised: the borders are repainted, the title keeps what it showed.
        f.imgtop = ramp(66, 29, 6);
        f.imgleft = ramp(5, 31, 7);
        host.setState(Qt::WindowMinimized);
        QCOMPARE(tagAt(f.pictop, probe), 1);
        QCOMPARE(tagAt(f.picleft, QPoint(2, 100)), 7);
    }

    void pointerShapes_data()
    {
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<QList<int>>("expected");
        // The states are entered in the order listed, and an empty list leaves the window normal.
        // The minimised rows come in two kinds because minimising leaves the shapes alone, so the
        // result depends on the state before it.
        QTest::newRow("normal") << false << QList<int>{} << kSizingShapes;
        QTest::newRow("maximised") << false << QList<int>{Qt::WindowMaximized} << kArrowShapes;
        QTest::newRow("restored") << false << QList<int>{Qt::WindowMaximized, Qt::WindowNoState}
                                  << kSizingShapes;
        QTest::newRow("minimised keeps the normal shapes")
            << false << QList<int>{Qt::WindowMinimized} << kSizingShapes;
        QTest::newRow("minimised keeps the maximised shapes")
            << false << QList<int>{Qt::WindowMaximized, Qt::WindowMinimized} << kArrowShapes;
        QTest::newRow("fixed, normal") << true << QList<int>{} << kArrowShapes;
        QTest::newRow("fixed, minimised")
            << true << QList<int>{Qt::WindowMinimized} << kArrowShapes;
        QTest::newRow("fixed, maximised")
            << true << QList<int>{Qt::WindowMaximized} << kArrowShapes;
    }
    void pointerShapes()
    {
        QFETCH(bool, fixed);
        QFETCH(QList<int>, states);
        QFETCH(QList<int>, expected);
        Host host;
        for (int state : states)
            host.setState(Qt::WindowStates(state));
        // The property is set after the state changes, so the fixed rows show that setting it
        // updates the pointers by itself. In the unfixed rows, setting false must not bring the
        // sizing shapes back to a window minimised from maximised.
        host.frame->setFixed_Single(fixed);
        QCOMPARE(shapes(*host.frame), expected);
    }

    void captionWhileShown()
    {
        Host host;
        xp_canvas& f = *host.frame;
        // The spies are made once the window is shown, so layouts from showing it aren't counted,
        // just those that setCaption() causes.
        QSignalSpy changed(&f, &xp_canvas::PropertyChanged);
        QSignalSpy laidOut(&f, &xp_canvas::Resize);
        // Nothing near white on the title while the caption is empty.
        f.setCaption(QString());
        // The scan starts at (26, 6), where the caption label begins. The zero found with an empty
        // caption proves that the title picture has no near-white pixels there, so white counted
        // later must come from the text.
        auto whitePixels = [&f] {
            const QImage title = grabbed(f.pictop);
            int count = 0;
            for (int y = 6; y < 29; ++y)
                for (int x = 26; x < 200; ++x)
                    count += qRed(title.pixel(x, y)) > 240 && qGreen(title.pixel(x, y)) > 240 &&
                             qBlue(title.pixel(x, y)) > 240;
            return count;
        };
        QCOMPARE(whitePixels(), 0);

        f.setCaption(QStringLiteral("Trackfuse WWW"));
        QCOMPARE(f.Caption(), QString("Trackfuse WWW"));
        QCOMPARE(f.lblcaption->text(), QString("Trackfuse WWW"));
        QCOMPARE(f.lblshadow->text(), QString("Trackfuse WWW"));
        QCOMPARE(host.window.windowTitle(), QString("Trackfuse WWW"));
        QCOMPARE(f.lblcaption->size(), f.lblcaption->sizeHint());
        QCOMPARE(changed.last().at(0).toString(), QString("Caption"));
        // One layout for each of the two setCaption() calls above, the one with the empty text
        // included.
        QCOMPARE(laidOut.size(), 2);
        // The white caption shows where the shadow leaves it uncovered.
        QVERIFY(whitePixels() > 0);
    }

    void iconScaledTo16()
    {
        Host host;
        xp_canvas& f = *host.frame;
        QImage icon(32, 32, QImage::Format_ARGB32);
        const QRgb quadrants[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255),
                                  qRgb(255, 255, 0)};
        // Each quadrant is a flat 16 × 16 block. For example x = 5, y = 20 gives index 1 × 2 + 0 =
        // 2, which is blue.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                icon.setPixel(x, y, quadrants[(y / 16) * 2 + x / 16]);
        QSignalSpy changed(&f, &xp_canvas::PropertyChanged);
        f.setIcon(icon);
        QCOMPARE(f.Icon(), icon);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), QString("Icon"));

        const QImage slot = grabbed(f.pictop).copy(f.imgicon->geometry());
        QCOMPARE(f.imgicon->pixmap().size(), QSize(16, 16));
        for (int i = 0; i < 4; ++i) {
            // Scaled to 16 × 16, a quadrant is 8 pixels wide. Samples at 3 and 12 lie well inside
            // one, away from the seams, where scaling may mix neighbouring colours. For i = 2 the
            // point is (3, 12), lower left, again blue.
            const QPoint inQuadrant(i % 2 ? 12 : 3, i / 2 ? 12 : 3);
            QCOMPARE(slot.pixel(inQuadrant), quadrants[i]);
        }
    }

    void emptyIconLeavesTheSlotBlank()
    {
        Host host;
        xp_canvas& f = *host.frame;
        // A real icon goes in first, so the check below shows that an empty image removes it, not
        // merely that a new slot is blank.
        f.setIcon(ramp(16, 16, 9));
        f.setIcon(QImage());
        QVERIFY(f.Icon().isNull());
        // What shows there is the title strip's own painting, nothing over it.
        const QRect slot = f.imgicon->geometry();
        QCOMPARE(grabbed(f.pictop).copy(slot), f.pictop->image().copy(slot));
    }

    void defaultsOfAHostWithoutStoredProperties()
    {
        Host host;
        xp_canvas& f = *host.frame;
        // Set to the opposite of its default beforehand, so that the final false proves that
        // reading an empty bag resets the property. A property missing from the bag falls back:
        // the caption to the object's name, the icon to Image1.
        f.setFixed_Single(true);
        f.ReadProperties(engine::PropertyBag());
        QCOMPARE(f.Caption(), QString("xp_canvas1"));
        QCOMPARE(host.window.windowTitle(), QString("xp_canvas1"));
        QVERIFY(!f.Image1.isNull());
        QCOMPARE(f.Image1.size(), QSize(16, 16));
        QCOMPARE(f.Icon(), f.Image1);
        QCOMPARE(f.Fixed_Single(), false);

        // First placement: the same values through the same setters.
        Host fresh;
        // The name has to change before InitProperties() is called, because the default caption is
        // taken from it at that moment.
        fresh.frame->setObjectName(QStringLiteral("xp_canvas2"));
        QSignalSpy laidOut(fresh.frame, &xp_canvas::Resize);
        fresh.frame->InitProperties();
        QCOMPARE(fresh.frame->Caption(), QString("xp_canvas2"));
        QCOMPARE(fresh.window.windowTitle(), QString("xp_canvas2"));
        QCOMPARE(fresh.frame->Icon(), fresh.frame->Image1);
        QCOMPARE(fresh.frame->Fixed_Single(), false);
        QCOMPARE(laidOut.size(), 2);
    }

    void persistenceRoundTrip()
    {
        Host host(false);
        engine::PropertyBag defaults;
        host.frame->InitProperties();
        host.frame->WriteProperties(defaults);
        // Values equal to their defaults aren't written, so a frame left as InitProperties() made
        // it stores nothing. On failure the message lists the keys that were written after all.
        QVERIFY2(defaults.isEmpty(), qPrintable(defaults.keys().join(',')));

        const QImage icon = ramp(32, 32, 11);
        host.frame->setCaption(QStringLiteral("Joined"));
        host.frame->setIcon(icon);
        host.frame->setFixed_Single(true);
        engine::PropertyBag bag;
        host.frame->WriteProperties(bag);
        QStringList keys = bag.keys();
        // Sorted so that the comparison doesn't depend on the order in which the bag returns its
        // keys.
        keys.sort();
        QCOMPARE(keys, (QStringList{"Caption", "Fixed_Single", "Icon"}));

        // A second host has never held these values, so what it reports can come only from the
        // bag.
        Host other(false);
        other.frame->ReadProperties(bag);
        QCOMPARE(other.frame->Caption(), QString("Joined"));
        QCOMPARE(other.frame->Icon(), icon);
        QCOMPARE(other.frame->Fixed_Single(), true);
    }

    void keysMatchWithoutCase()
    {
        Host host(false);
        engine::PropertyBag bag;
        bag.WriteProperty(QStringLiteral("caption"), QStringLiteral("Trackfuse"));
        // The stored values are plain text here: a resource path for the icon and the word True
        // for the flag. Reading has to turn them into an image and a bool as well as match the
        // keys in another case.
        bag.WriteProperty(QStringLiteral("icon"), QStringLiteral(":/assets/frmmain_icon.ico"));
        bag.WriteProperty(QStringLiteral("FIXED_SINGLE"), QStringLiteral("True"));
        host.frame->ReadProperties(bag);
        QCOMPARE(host.frame->Caption(), QString("Trackfuse"));
        QCOMPARE(host.frame->Icon().size(), QSize(32, 32));
        QVERIFY(host.frame->Fixed_Single());
    }

    // Press on a border or handle, move the cursor, release: one resize, in twips.
    void dragResize_data()
    {
        QTest::addColumn<int>("piece"); // a direction code: 0 left, 1 right, 3 bottom, or a handle
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<QPoint>("travel");
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<QRectF>("change"); // left, top, width, height in twips
        // Travel is in pixels and change in twips, 15 to the pixel. Dragging the left border 10 px
        // right moves the left edge by 150 and narrows the window by 150, so its right edge stays
        // where it was.
        QTest::newRow("left border 10 px right")
            << 0 << QPoint(2, 100) << QPoint(10, 0) << false << QRectF(150, 0, -150, 0);
        // A border follows one axis only: the 3 pixels down have no effect, and −7 px gives a
        // width change of −105.
        QTest::newRow("right border 7 px left, 3 down")
            << 1 << QPoint(2, 100) << QPoint(-7, 3) << false << QRectF(0, 0, -105, 0);
        QTest::newRow("bottom border 5 px down")
            << 3 << QPoint(250, 2) << QPoint(0, 5) << false << QRectF(0, 0, 0, 75);
        QTest::newRow("top-left handle 4 px left, 6 up")
            << 7 << QPoint(4, 4) << QPoint(-4, -6) << false << QRectF(-60, -90, 60, 90);
        QTest::newRow("bottom-right handle")
            << 4 << QPoint(4, 6) << QPoint(20, 10) << false << QRectF(0, 0, 300, 150);
        // This corner joins a fixed left edge with a moving top: 10 px down lowers the top by 150
        // and takes 150 off the height, while 20 px right adds 300 to the width.
        QTest::newRow("top-right handle")
            << 6 << QPoint(4, 4) << QPoint(20, 10) << false << QRectF(0, 150, 300, -150);
        QTest::newRow("press and release at one point")
            << 2 << QPoint(100, 4) << QPoint(0, 0) << false << QRectF();
        // The width would become 500 − 600 = −100 pixels. Such a resize is dropped as a whole, not
        // cut off at zero.
        QTest::newRow("negative width refused")
            << 1 << QPoint(2, 100) << QPoint(-600, 0) << false << QRectF();
        QTest::newRow("fixed") << 0 << QPoint(2, 100) << QPoint(10, 0) << true << QRectF();
    }
    void dragResize()
    {
        QFETCH(int, piece);
        QFETCH(QPoint, press);
        QFETCH(QPoint, travel);
        QFETCH(bool, fixed);
        QFETCH(QRectF, change);
        Host host;
        xp_canvas& f = *host.frame;
        f.setFixed_Single(fixed);
        // Codes 0, 1 and 3 mean the border strips themselves. Any other code is the index of a
        // handle, such as 7 for the top-left one.
        QWidget* target = piece == 0   ? f.picleft
                          : piece == 1 ? f.picright
                          : piece == 3 ? f.picbottom
                                       : f.imgresize(piece);
        const QRectF before = host.twips();

        const QPoint pressGlobal = target->mapToGlobal(press);
        QCursor::setPos(pressGlobal);
        // The test depends on the platform letting it place the cursor. Checking that here keeps a
        // refused move from showing up later as a wrong size.
        QCOMPARE(QCursor::pos(), pressGlobal);
        QTest::mousePress(target, Qt::LeftButton, {}, press);
        QCOMPARE(host.twips(), before); // nothing follows the cursor while it is down
        // The release below is sent with the same local point as the press, so the distance can
        // come only from the real cursor position. The events' own coordinates would give a travel
        // of zero.
        QCursor::setPos(pressGlobal + travel);
        QTest::mouseRelease(target, Qt::LeftButton, {}, press);

        const QRectF after = host.twips();
        QCOMPARE(after.x() - before.x(), change.x());
        QCOMPARE(after.y() - before.y(), change.y());
        QCOMPARE(after.width() - before.width(), change.width());
        QCOMPARE(after.height() - before.height(), change.height());
    }

    void maximisedWindowIsNotResized()
    {
        Host host;
        host.setState(Qt::WindowMaximized);
        const QRect before = host.window.geometry();
        QWidget* handle = host.frame->imgresize(4);
        QCursor::setPos(handle->mapToGlobal(QPoint(4, 6)));
        QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(4, 6));
        // The press was at (4, 6), so the cursor goes 44 px left and 36 px up, a travel that would
        // shrink a normal window.
        QCursor::setPos(handle->mapToGlobal(QPoint(-40, -30)));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(4, 6));
        QCOMPARE(host.window.geometry(), before);
        QCOMPARE(host.window.windowState(), Qt::WindowMaximized);
    }

    // Without a window manager the window follows the cursor; any button moves it.
    void titlePressMovesTheWindow_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("onCaption");
        QTest::newRow("left on the strip") << Qt::LeftButton << false;
        QTest::newRow("right on the strip") << Qt::RightButton << false;
        QTest::newRow("left on the caption") << Qt::LeftButton << true;
    }
    void titlePressMovesTheWindow()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, onCaption);
        Host host;
        host.frame->setFixed_Single(true); // moving stays possible
        QWidget* target = onCaption ? static_cast<QWidget*>(host.frame->lblcaption)
                                    : static_cast<QWidget*>(host.frame->pictop);
        // Row 15 of the strip lies below the top handle, which covers rows 0 to 8, so this is a
        // spot for moving the window and not for sizing it.
        const QPoint at = onCaption ? QPoint(2, 2) : QPoint(250, 15);
        const QPoint before = host.window.pos();
        QTest::mousePress(target, button, {}, at);
        // The point is relative to the target, which hasn't moved since the press, so an offset of
        // (30, 10) is also the distance travelled on the screen.
        QTest::mouseMove(target, at + QPoint(30, 10));
        QCOMPARE(host.window.pos(), before + QPoint(30, 10));
        // The target has moved along with the window by now. The next move therefore lies (80, 60)
        // from the press point on the screen, and a drag that was still going on would show
        // clearly.
        QTest::mouseRelease(target, button, {}, at);
        // After the release the window stays put.
        QTest::mouseMove(target, at + QPoint(50, 50));
        QCOMPARE(host.window.pos(), before + QPoint(30, 10));
    }

    void titlePressDoesNotMoveAMaximisedWindow()
    {
        Host host;
        host.setState(Qt::WindowMaximized);
        const QPoint before = host.window.pos();
        QTest::mousePress(host.frame->pictop, Qt::LeftButton, {}, QPoint(250, 15));
        QTest::mouseMove(host.frame->pictop, QPoint(280, 25));
        QTest::mouseRelease(host.frame->pictop, Qt::LeftButton, {}, QPoint(280, 25));
        QCOMPARE(host.window.pos(), before);
    }

    void doubleClickTogglesMaximised_data()
    {
        // From either state other than normal a double click leads back to normal, so a minimised
        // window isn't maximised. With the fixed flag the state stays as it is.
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<Qt::WindowState>("from");
        QTest::addColumn<Qt::WindowState>("to");
        QTest::newRow("normal to maximised") << false << Qt::WindowNoState << Qt::WindowMaximized;
        QTest::newRow("maximised to normal") << false << Qt::WindowMaximized << Qt::WindowNoState;
        QTest::newRow("minimised to normal") << false << Qt::WindowMinimized << Qt::WindowNoState;
        QTest::newRow("fixed stays normal") << true << Qt::WindowNoState << Qt::WindowNoState;
        QTest::newRow("fixed stays maximised")
            << true << Qt::WindowMaximized << Qt::WindowMaximized;
    }
    void doubleClickTogglesMaximised()
    {
        QFETCH(bool, fixed);
        QFETCH(Qt::WindowState, from);
        QFETCH(Qt::WindowState, to);
        Host host;
        host.frame->setFixed_Single(fixed);
        // The flag is already set here, and the window still reaches the requested state: it holds
        // back the double click, not a state change made by the program.
        host.setState(from);
        QTest::mouseDClick(host.frame->pictop, Qt::LeftButton, {}, QPoint(250, 15));
        QTRY_COMPARE(host.window.windowState(), Qt::WindowStates(to));
        // In the fixed rows the comparison above succeeds at once, as the state is already the
        // expected one. The pause gives a late change, or a second toggle, time to show itself.
        QTest::qWait(20);
        QCOMPARE(host.window.windowState(), Qt::WindowStates(to));
    }

    // Only the frame's own inner surface raises mouse events; pieces and host controls do not.
    void mouseEventsFromTheSurfaceOnly()
    {
        Host host;
        xp_canvas& f = *host.frame;
        auto* hosted = new QLabel(QStringLiteral("hosted"), &f);
        hosted->setGeometry(100, 100, 60, 20);
        hosted->show();
        QList<MouseRecord> seen;
        int clicks = 0, doubleClicks = 0;
        // Builds one handler for each event name. The handlers take references because the
        // signals' parameters are references, and the name is captured by value so that it
        // outlives this call.
        auto record = [&seen](const char* name) {
            return [&seen, name](short& b, short& s, float& x, float& y) {
                seen << MouseRecord{name, b, s, x, y};
            };
        };
        connect(&f, &xp_canvas::MouseDown, &f, record("down"), Qt::DirectConnection);
        connect(&f, &xp_canvas::MouseUp, &f, record("up"), Qt::DirectConnection);
        connect(&f, &xp_canvas::Click, &f, [&clicks] { ++clicks; });
        connect(&f, &xp_canvas::DblClick, &f, [&doubleClicks] { ++doubleClicks; });

        // A right click with Shift held must arrive as button 2 and shift 1, with the position in
        // the frame's own pixels. Click is raised for this button too.
        QTest::mouseClick(&f, Qt::RightButton, Qt::ShiftModifier, QPoint(200, 210));
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0].event, QString("down"));
        QCOMPARE(seen[0].button, short(2));
        QCOMPARE(seen[0].shift, short(1));
        QCOMPARE(seen[0].x, 200.0f);
        QCOMPARE(seen[0].y, 210.0f);
        QCOMPARE(seen[1].event, QString("up"));
        QCOMPARE(clicks, 1);

        seen.clear();
        // A QLabel doesn't handle a plain click, and Qt then passes the event on to the parent,
        // which is the frame. The frame must still raise nothing for it.
        QTest::mouseClick(hosted, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(f.picleft, Qt::LeftButton, {}, QPoint(2, 100));
        QTest::mouseClick(f.imgicon, Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(seen.isEmpty());
        QCOMPARE(clicks, 1);

        QTest::mouseDClick(&f, Qt::LeftButton, {}, QPoint(300, 300));
        QCOMPARE(doubleClicks, 1);
    }

    void keyEventsWhileFocused()
    {
        Host host;
        xp_canvas& f = *host.frame;
        QStringList seen;
        connect(
            &f, &xp_canvas::KeyDown, &f,
            [&seen](short& code, short& shift) {
                seen << QString("down %1 %2").arg(code).arg(shift);
            },
            Qt::DirectConnection);
        connect(
            &f, &xp_canvas::KeyPress, &f,
            [&seen](short& ascii) { seen << QString("press %1").arg(ascii); },
            Qt::DirectConnection);
        connect(
            &f, &xp_canvas::KeyUp, &f,
            [&seen](short& code, short& shift) {
                seen << QString("up %1 %2").arg(code).arg(shift);
            },
            Qt::DirectConnection);
        f.setFocus();
        QTRY_VERIFY(f.hasFocus());
        QTest::keyClick(&f, Qt::Key_A);
        // KeyDown and KeyUp carry the key code, 65 for A whatever its case. KeyPress carries the
        // character, and without Shift that is a small a, 97. The list also fixes the order of the
        // three events.
        QCOMPARE(seen, (QStringList{"down 65 0", "press 97", "up 65 0"}));
    }

    // With the focus on a host control, the timers alone follow the window's activation.
    void activeLookFollowsActivation()
    {
        QWidget other;
        // The host covers columns 100 to 599, so this window stands beside it and covers nothing.
        other.setGeometry(700, 100, 100, 100);
        other.show();
        Host host(false);
        xp_canvas& f = *host.frame;
        auto* hosted = new QLineEdit(&f);
        hosted->setGeometry(50, 100, 100, 20);
        hosted->setFocus();
        host.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        QApplication::setActiveWindow(&host.window);

        const QPoint probe(250, 2);
        // Probe column 250 is 245 into the stretched middle. In a picture 66 wide that is source
        // column 5 + 245 × 56 / 490 = 33, and rows map one to one, hence pixel (33, 2).
        const QRgb active = f.imgtop1.pixel(33, 2);
        const QRgb inactive = f.imgtop2.pixel(33, 2);
        // Every later check tells the looks apart by this one pixel, so the two pictures must
        // differ there or the test would prove nothing.
        QVERIFY(active != inactive);

        // The timers run from creation and may already have acted while the window was being
        // shown; the focus entering the frame and leaving it again arms both afresh.
        f.setFocus();
        QTRY_VERIFY(f.hasFocus());
        hosted->setFocus();
        QTRY_VERIFY(hosted->hasFocus());

        // Each timer checks once and stops: nothing ticks while nothing changes.
        QTRY_VERIFY(!f.Timer1->isActive() && !f.Timer2->isActive());
        QCOMPARE(grabbed(f.pictop).pixel(probe), active);
        // Three times the 10 ms interval: a timer that armed itself again would have had time to
        // run.
        QTest::qWait(30);
        QVERIFY(!f.Timer1->isActive() && !f.Timer2->isActive());

        // The activation change arms Timer1, which shows the inactive look and stops.
        QApplication::setActiveWindow(&other);
        QTRY_VERIFY(!f.Timer1->isActive());
        QCOMPARE(grabbed(f.pictop).pixel(probe), inactive);

        // Coming back goes through the other timer: Timer2 shows the active look and stops.
        QApplication::setActiveWindow(&host.window);
        QTRY_VERIFY(!f.Timer2->isActive());
        QCOMPARE(grabbed(f.pictop).pixel(probe), active);

        // Focus into the frame: the active look at once; out again: both timers check once.
        f.setFocus();
        QTRY_VERIFY(f.hasFocus());
        QCOMPARE(grabbed(f.pictop).pixel(probe), active);
        hosted->setFocus();
        QTRY_VERIFY(hosted->hasFocus());
        // This has to come straight after the focus change. In an active window setFocus() takes
        // effect at once, so the wait above ends without delay and neither timer has had its 10 ms
        // yet.
        QVERIFY(f.Timer1->isActive() && f.Timer2->isActive());
        QTRY_VERIFY(!f.Timer1->isActive() && !f.Timer2->isActive());
        QCOMPARE(grabbed(f.pictop).pixel(probe), active);
    }

    // A dialog that the window opened is part of it: while the user answers it and after it
    // is gone, the title keeps the active look, with the focus back on a host control.
    void dialogCountsAsPartOfTheWindow()
    {
        Host host(false);
        xp_canvas& f = *host.frame;
        QLineEdit* hosted = nullptr;
        showActiveWithHostedFocus(host, hosted);
        const QPoint probe(250, 2);
        const QRgb active = f.imgtop1.pixel(33, 2);
        const QRgb inactive = f.imgtop2.pixel(33, 2);
        QTRY_COMPARE(grabbed(f.pictop).pixel(probe), active);

        // The second round shows that closing a dialog leaves the frame ready for the next one.
        for (int round = 0; round < 2; ++round) {
            // Having the window as its parent is what makes the dialog part of it. It is shown
            // without modality, and modalDialogTakesTheActivation() covers the other case.
            QDialog dialog(&host.window);
            dialog.setGeometry(200, 200, 100, 80);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QApplication::setActiveWindow(&dialog);
            QTRY_VERIFY(!f.Timer1->isActive() && !f.Timer2->isActive());
            QCOMPARE(grabbed(f.pictop).pixel(probe), active);

            dialog.close();
            QApplication::setActiveWindow(&host.window);
            QTRY_VERIFY(!f.Timer1->isActive() && !f.Timer2->isActive());
            QCOMPARE(grabbed(f.pictop).pixel(probe), active);
        }

        // Another program in front while the dialog is open: the inactive look.
        QWidget other;
        other.setGeometry(700, 100, 100, 100);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        QDialog dialog(&host.window);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // activateWindow() is just a request to the window system, so the test waits until the
        // dialog is really active before it looks at the title.
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTRY_COMPARE(grabbed(f.pictop).pixel(probe), active);
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QTRY_COMPARE(grabbed(f.pictop).pixel(probe), inactive);
        QTRY_VERIFY(!f.Timer1->isActive() && !f.Timer2->isActive());
    }

    // A modal dialog, as exec() opens it, takes the activation from the window whether the
    // window system hands it the keyboard (a window manager does) or leaves the keyboard with
    // the window (none does): the title shows the inactive look until the dialog closes. Then
    // the window has its activation back, with the focus where it was, even where the window
    // system leaves the keyboard nowhere as the dialog goes, as X11 without a window manager
    // does.
    void modalDialogTakesTheActivation_data()
    {
        QTest::addColumn<bool>("dialogActivated");
        QTest::newRow("the dialog is activated") << true;
        QTest::newRow("the window keeps the keyboard") << false;
    }
    void modalDialogTakesTheActivation()
    {
        QFETCH(bool, dialogActivated);
        Host host(false);
        xp_canvas& f = *host.frame;
        QLineEdit* hosted = nullptr;
        showActiveWithHostedFocus(host, hosted);
        const QPoint probe(250, 2);
        const QRgb active = f.imgtop1.pixel(33, 2);
        const QRgb inactive = f.imgtop2.pixel(33, 2);
        QTRY_COMPARE(grabbed(f.pictop).pixel(probe), active);

        for (int round = 0; round < 2; ++round) {
            QDialog dialog(&host.window);
            // Modality has to be set before show(), since Qt doesn't apply a change of it to a
            // visible window.
            dialog.setWindowModality(Qt::ApplicationModal);
            dialog.setGeometry(200, 200, 100, 80);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            // In the second row the window itself is made the active one while the modal dialog
            // blocks it. The title must turn inactive all the same, so the window's activation
            // alone doesn't decide the look.
            QApplication::setActiveWindow(dialogActivated ? static_cast<QWidget*>(&dialog)
                                                          : &host.window);
            QTRY_COMPARE(grabbed(f.pictop).pixel(probe), inactive);
            QTRY_VERIFY(!f.Timer1->isActive() && !f.Timer2->isActive());

            dialog.close();
            // Unlike the test before, this one doesn't activate the window itself after closing
            // the dialog. The activation and the focus on the line edit must come back unaided, in
            // both rows.
            QTRY_COMPARE(QApplication::activeWindow(), &host.window);
            QTRY_COMPARE(grabbed(f.pictop).pixel(probe), active);
            QCOMPARE(QApplication::focusWidget(), hosted);
        }
    }

    // With the focus on the frame itself, the look still follows the window's activation.
    void frameHoldingTheFocusFollowsActivation()
    {
        QWidget other;
        other.setGeometry(700, 100, 100, 100);
        other.show();
        Host host;
        xp_canvas& f = *host.frame;
        f.setFocus();
        QTRY_VERIFY(f.hasFocus());
        const QPoint probe(250, 2);
        QCOMPARE(grabbed(f.pictop).pixel(probe), f.imgtop1.pixel(33, 2));

        QApplication::setActiveWindow(&other);
        QTRY_COMPARE(grabbed(f.pictop).pixel(probe), f.imgtop2.pixel(33, 2));
        QApplication::setActiveWindow(&host.window);
        QTRY_COMPARE(grabbed(f.pictop).pixel(probe), f.imgtop1.pixel(33, 2));
        QTRY_VERIFY(!f.Timer1->isActive() && !f.Timer2->isActive());
    }

    void inactiveLookUntilTheWindowIsActivated()
    {
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        Host host(false);
        xp_canvas& f = *host.frame;
        const QRgb active = f.imgtop1.pixel(33, 2);
        const QRgb inactive = f.imgtop2.pixel(33, 2);
        auto* hosted = new QLineEdit(&f);
        hosted->setFocus();
        // The window is still hidden, but the timers run from the frame's creation. They find
        // another window active, settle on the inactive look and stop, so there is a known state
        // before the window is shown.
        QTRY_VERIFY(!f.Timer1->isActive() && !f.Timer2->isActive());
        QCOMPARE(grabbed(f.pictop).pixel(250, 2), inactive);

        host.window.show();
        QApplication::setActiveWindow(&host.window);
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        QTRY_VERIFY(!f.Timer2->isActive());
        QCOMPARE(grabbed(f.pictop).pixel(250, 2), active);
        // The line edit has the focus, so the active look came from the window's activation and
        // not from focus entering the frame.
        QVERIFY(!f.hasFocus());
    }

    // No active window at all: the failed query lets both timers act and stop.
    void failedActiveWindowQuery()
    {
        Host host(false);
        host.window.setFocusPolicy(Qt::NoFocus);
        host.window.show();
        QApplication::setActiveWindow(nullptr);
        QVERIFY(!QApplication::activeWindow());
        // Only the stopping is checked, not the look: with no active window to compare against,
        // the timers must not go on ticking.
        QTRY_VERIFY(!host.frame->Timer1->isActive() && !host.frame->Timer2->isActive());
    }

    void setFocusShowsTheActiveLookWithoutTakingTheFocus()
    {
        Host host;
        xp_canvas& f = *host.frame;
        auto* hosted = new QLineEdit(&f);
        hosted->show();
        hosted->setFocus();
        QTRY_VERIFY(hosted->hasFocus());
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        // Once both timers have stopped nothing is pending, so a change of look after this point
        // can come only from the call to SetFocus().
        QTRY_VERIFY(!f.Timer1->isActive() && !f.Timer2->isActive());
        QCOMPARE(grabbed(f.pictop).pixel(250, 2), f.imgtop2.pixel(33, 2));

        // SetFocus() differs from Qt's setFocus() by its capital letter alone. It paints the
        // active look at once, even with another window active, arms no timer and leaves the
        // keyboard focus where it was.
        f.SetFocus();
        QCOMPARE(grabbed(f.pictop).pixel(250, 2), f.imgtop1.pixel(33, 2));
        QVERIFY(!f.Timer1->isActive() && !f.Timer2->isActive());
        QVERIFY(!f.hasFocus());
    }
};

// Supplies main() with a QApplication, which the widgets need, and runs the slots above. The moc
// output is included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(tst_xp_canvas)
#include "tst_xp_canvas.moc"
