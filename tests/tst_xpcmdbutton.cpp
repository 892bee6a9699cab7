/*
 * Checks a picture-skinned push button: how its face is stretched from a strip of five cells,
 * where its caption sits, which events it raises and what it stores. The mouse tests turn text
 * steps into Qt events sent straight to the button or its caption label, while a log collects the
 * signals and the surface is matched against reference faces to name the look shown. The hover
 * poll reads a cursor held by the test subclass, so a test decides where the pointer seems to be
 * and can run single polls by hand. One test lets the real timer run instead. A fixture builds a
 * fresh window and button for each test or data row that needs them, so no look, caption or poll
 * carries over.
 */
#include "controls/buttons/CaptionLabel.h"
#include "controls/buttons/CommandButtonRules.h"
#include "controls/buttons/NinePieceLayout.h"
#include "controls/buttons/xpcmdbutton.h"
#include "engine/Assets.h"
#include "engine/PropertyBag.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// The button with the hover poll's cursor under the test's control.
class TestButton : public xpcmdbutton
{
public:
    using xpcmdbutton::xpcmdbutton;

    // Far outside any button, so a poll that runs before a test has placed the cursor finds the
    // pointer gone. Mouse events sent by a test do not change this value; only putCursor does.
    QPoint cursor{-10000, -10000};
    QPoint cursorPos() const override { return cursor; }

    // Takes button coordinates and stores global ones, because cursorPos stands in for the screen
    // cursor. The point is rounded to whole pixels first.
    void putCursor(QPointF local) { cursor = mapToGlobal(local.toPoint()); }
    // One tick, as the timer would deliver it while it runs.
    void tickIfPolling()
    {
        // A stopped timer delivers nothing, so a tick after the hover has ended must do nothing
        // either. Without the check, a second tick outside the button would run a poll that could
        // not happen in use.
        if (Timer1->isActive())
            Timer1_Timer();
    }
    bool polling() const { return Timer1->isActive(); }
    CaptionLabel* label() const { return lbl; }
    // Swaps only the picture. The tests call RefreshFace afterwards, before they look at the
    // pixels.
    void useStrip(const QImage& strip) { pc.setPicture(strip); }
};

QImage asRgb(const QImage& image)
{
    // Both sides of a comparison go through the same format, so images are judged by their colours
    // and not by how each was stored. It also lets pixel() be compared directly with qRgb values.
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage realCell(int index)
{
    // Loaded on the first call and kept for later rows. Being local to the function, it is built
    // while a test runs, when the application object already exists. Valid indexes are 0 to 4, for
    // the strip's five cells.
    static const engine::PictureClip strip(engine::loadAsset(QStringLiteral("xpcmdbutton.bmp")), 1,
                                           5);
    return asRgb(strip.GraphicCell(index));
}

// A strip whose every cell paints each of the nine source pieces in a colour of its own, so
// that any destination pixel tells which piece it came from whatever the scaling filter.
QRgb pieceColour(int piece)
{
    // Red climbs and green falls by 25 per piece, so the nine colours differ in two channels and
    // stay in range: piece 0 is (20, 255, 100) and piece 8 is (220, 55, 100).
    return qRgb(20 + 25 * piece, 255 - 25 * piece, 100);
}
QImage pieceStrip()
{
    // Five cells of 18 pixels side by side give the width of 90; one cell is 21 high.
    QImage strip(90, 21, QImage::Format_RGB32);
    // Only the source rectangles are used here. They come from the layout under test, so the
    // colours mark the areas it reads from.
    const auto pieces = NinePieceLayout::pieces(18, 21);
    for (int cell = 0; cell < 5; ++cell)
        for (int piece = 0; piece < 9; ++piece) {
            // Shifts the piece into its cell: for cell 2 a source starting at x = 0 starts at 36.
            // QRect's right() and bottom() are the last pixels inside, hence the <= in the loops
            // below.
            const QRect source = pieces[piece].source.toRect().translated(18 * cell, 0);
            for (int y = source.top(); y <= source.bottom(); ++y)
                for (int x = source.left(); x <= source.right(); ++x)
                    strip.setPixel(x, y, pieceColour(piece));
        }
    return strip;
}

// A host window with one button in it, shown.
struct Fixture
{
    // Owns the button through Qt's parent link, so the raw pointer below is valid only as long as
    // this window lives and must not be deleted separately.
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    TestButton* button = nullptr;

    explicit Fixture(QSize size, const QString& caption = {})
    {
        host->resize(200, 120);
        button = new TestButton(host.get());
        // The object name doubles as the caption a button gets when none is stored; the property
        // tests expect to read "Command7" back.
        button->setObjectName(QStringLiteral("Command7"));
        button->setGeometry(QRect(QPoint(10, 10), size));
        button->setCaption(caption);
        host->show();
    }
};

// Which of the five cells the surface shows, -1 if none; at sizes other than 18 × 21 the
// looks are told apart by faces painted side by side on a second button.
int lookOf(TestButton* button)
{
    // Tries the cells in order on an unshown button of the same size and returns the first whose
    // image is equal. Because the reference keeps its own picture and has no caption set, the
    // result is meaningful only for a button that has not been given another strip through
    // useStrip. Captioned buttons still match, as the caption is a separate label and not part of
    // image().
    TestButton reference;
    reference.resize(button->size());
    for (short cell = 0; cell < 5; ++cell) {
        reference.PaintFace(cell);
        if (reference.image() == button->image())
            return cell;
    }
    return -1;
}

QString number(float value)
{
    // Gives the shortest usual form, such as "10" or "26.5". Logged coordinates and the expected
    // caption position both pass through here, so they are written alike.
    return QString::number(value);
}

// Records the events in the order raised, with the look shown at the moment of each.
struct EventLog
{
    // Besides the events, mouseSequences appends its own "look … poll …" lines here, which puts
    // events and states in one ordered list.
    QStringList entries;

    // The handlers hold a pointer to this log, so it must stay in place while the button can still
    // raise events. Attach it after any preparatory steps whose events should not be counted.
    void watch(TestButton* button)
    {
        // Builds one handler per event name, giving the three mouse signals the same format. The
        // name is kept as a bare pointer, which works because the callers pass string literals.
        // The arguments arrive by reference since a handler may change them; the log only reads
        // them.
        auto mouse = [this, button](const char* name) {
            return [this, button, name](short& b, short& s, float& x, float& y) {
                entries << QStringLiteral("%1(%2,%3,%4,%5)")
                               .arg(QLatin1String(name))
                               .arg(b)
                               .arg(s)
                               .arg(number(x), number(y));
                Q_UNUSED(button);
            };
        };
        QObject::connect(button, &xpcmdbutton::MouseDown, button, mouse("MouseDown"));
        QObject::connect(button, &xpcmdbutton::MouseMove, button, mouse("MouseMove"));
        QObject::connect(button, &xpcmdbutton::MouseUp, button, mouse("MouseUp"));
        QObject::connect(button, &xpcmdbutton::Click, button, [this] { entries << "Click"; });
        QObject::connect(button, &xpcmdbutton::MouseOut, button, [this] { entries << "MouseOut"; });
        QObject::connect(button, &xpcmdbutton::KeyDown, button, [this](short& k, short& s) {
            entries << QStringLiteral("KeyDown(%1,%2)").arg(k).arg(s);
        });
        QObject::connect(button, &xpcmdbutton::KeyPress, button,
                         [this](short& k) { entries << QStringLiteral("KeyPress(%1)").arg(k); });
        QObject::connect(button, &xpcmdbutton::KeyUp, button, [this](short& k, short& s) {
            entries << QStringLiteral("KeyUp(%1,%2)").arg(k).arg(s);
        });
    }
};

// Adds up 1 for left, 2 for right and 4 for middle, so 3 means left and right together and 0 means
// no button held.
Qt::MouseButtons buttonsFromCode(int code)
{
    Qt::MouseButtons buttons;
    if (code & 1)
        buttons |= Qt::LeftButton;
    if (code & 2)
        buttons |= Qt::RightButton;
    if (code & 4)
        buttons |= Qt::MiddleButton;
    return buttons;
}

// Runs one step of a script: "<b|l> move x y held", "<b|l> press x y button",
// "<b|l> release x y button", "<b|l> enter x y" (b the button's surface, l its caption label;
// positions in that widget's pixels), "leave" (the pointer leaves the button), or "tick x y"
// (the poll runs with the cursor at x, y of the button).
void runStep(TestButton* button, const QString& step)
{
    // Words 0 and 1 choose the widget and the action, 2 and 3 are the position and 4 is the button
    // code. A tick, leave or enter has fewer words, so those branches return before the missing
    // ones are read.
    const QStringList words = step.split(' ');
    if (words[0] == QLatin1String("tick")) {
        // The cursor is placed before the poll runs and stays there for later ticks.
        button->putCursor(QPointF(words[1].toDouble(), words[2].toDouble()));
        button->tickIfPolling();
        return;
    }
    if (words[0] == QLatin1String("leave")) {
        // Changes neither the cursor nor the timer itself, so a script can deliver a leave while
        // the cursor still reads as inside.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button, &leave);
        return;
    }
    QWidget* target =
        words[0] == QLatin1String("l") ? static_cast<QWidget*>(button->label()) : button;
    const QPointF at(words[2].toDouble(), words[3].toDouble());
    if (words[1] == QLatin1String("enter")) {
        // Qt enters the button too when the pointer lands on its caption.
        const QPointF inButton = target->mapTo(button, at.toPoint());
        QEnterEvent enter(inButton, inButton, button->mapToGlobal(inButton));
        QApplication::sendEvent(button, &enter);
        return;
    }
    // For a move the code is the set of buttons held down. For a press or release it names the one
    // button that changed, so it must be 1, 2 or 4 there.
    const Qt::MouseButtons code = buttonsFromCode(words[4].toInt());
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton changed = Qt::NoButton;
    Qt::MouseButtons held = code;
    if (words[1] == QLatin1String("press")) {
        type = QEvent::MouseButtonPress;
        changed = Qt::MouseButton(code.toInt());
    } else if (words[1] == QLatin1String("release")) {
        type = QEvent::MouseButtonRelease;
        changed = Qt::MouseButton(code.toInt());
        // Qt reports the buttons still down after the change, so a release carries none while a
        // press includes the button just pressed.
        held = Qt::NoButton;
    }
    // Sending the event directly skips Qt's search for the widget under the pointer. Positions
    // beyond the target therefore reach it, as they do in a real drag while the button is held: "b
    // move 90 5 1" arrives at a button 73 wide.
    QMouseEvent event(type, at, target->mapToGlobal(at), changed, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

// Qt Test runs each slot once, or once per row where a slot of the same name ending in _data
// supplies rows.
class tst_xpcmdbutton : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Cell 0 is the plain rest look, 4 the emphasised one and 2 the disabled one. All states are
    // applied first, then all enabled settings.
    void restLook_data()
    {
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<QList<bool>>("enabledSettings");
        QTest::addColumn<int>("cell");
        QTest::newRow("new button") << QList<int>{} << QList<bool>{} << 0;
        QTest::newRow("State 0") << QList<int>{0} << QList<bool>{} << 0;
        QTest::newRow("State 1 emphasised") << QList<int>{1} << QList<bool>{} << 4;
        // State 2 leaves the rest look as it was: after State 1 it stays at cell 4, while from the
        // start it stays at cell 0, as a later row shows.
        QTest::newRow("State 1 then 2 keeps emphasised") << QList<int>{1, 2} << QList<bool>{} << 4;
        QTest::newRow("State 1 then 0") << QList<int>{1, 0} << QList<bool>{} << 0;
        QTest::newRow("State 2 from the start") << QList<int>{2} << QList<bool>{} << 0;
        QTest::newRow("disabled with State 1") << QList<int>{1} << QList<bool>{false} << 2;
        QTest::newRow("disabled, enabled again") << QList<int>{1} << QList<bool>{false, true} << 4;
        QTest::newRow("enabled set while enabled") << QList<int>{} << QList<bool>{true} << 0;
    }
    // At its strip's own size the face is an exact copy of the cell.
    void restLook()
    {
        QFETCH(QList<int>, states);
        QFETCH(QList<bool>, enabledSettings);
        QFETCH(int, cell);
        // With 18 × 21 nothing needs stretching, and the empty caption draws nothing over the
        // face, so an exact comparison with the cell is possible.
        Fixture f(QSize(18, 21));
        for (int state : states)
            f.button->setState(state);
        for (bool enabled : enabledSettings)
            f.button->setEnabled(enabled);
        QCOMPARE(asRgb(f.button->grab().toImage()), realCell(cell));
        // The row showing cell 2 also has State 1. Its rest cell is still 4, because disabling
        // changes what is painted but not the look to return to.
        QCOMPARE(f.button->restCell(), short(cell == 2 ? 4 : cell));
    }

    // Corners keep 3 × 3 pixels and the rest stretches: 73 − 6 leaves 67 across and 33 − 6 leaves
    // 27 down. Corners are numbered clockwise from the top left, then come top, right, left and
    // bottom edges and the centre; left comes before bottom.
    void ninePieces_data()
    {
        QTest::addColumn<int>("piece");
        QTest::addColumn<QRect>("destination");
        QTest::newRow("top-left corner") << 0 << QRect(0, 0, 3, 3);
        QTest::newRow("top-right corner") << 1 << QRect(70, 0, 3, 3);
        QTest::newRow("bottom-right corner") << 2 << QRect(70, 30, 3, 3);
        QTest::newRow("bottom-left corner") << 3 << QRect(0, 30, 3, 3);
        QTest::newRow("top edge") << 4 << QRect(3, 0, 67, 3);
        QTest::newRow("right edge") << 5 << QRect(70, 3, 3, 27);
        QTest::newRow("left edge") << 6 << QRect(0, 3, 3, 27);
        QTest::newRow("bottom edge") << 7 << QRect(3, 30, 67, 3);
        QTest::newRow("centre") << 8 << QRect(3, 3, 67, 27);
    }
    // A 73 × 33 face: each piece covers exactly its destination, in its own colour.
    void ninePieces()
    {
        QFETCH(int, piece);
        QFETCH(QRect, destination);
        QCOMPARE(NinePieceLayout::pieces(73, 33)[piece].destination, QRectF(destination));
        Fixture f(QSize(73, 33));
        f.button->useStrip(pieceStrip());
        f.button->RefreshFace();
        const QImage face = asRgb(f.button->grab().toImage());
        // A pixel fails if it lies in the destination without the piece's colour, or has that
        // colour outside it. Scanning the whole face thus catches both gaps and spills.
        for (int y = 0; y < 33; ++y)
            for (int x = 0; x < 73; ++x)
                if (destination.contains(x, y) != (face.pixel(x, y) == pieceColour(piece)))
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
    }

    void sixBySixShowsOnlyTheCorners()
    {
        // Two 3-pixel corners fill 6 pixels in each direction, leaving edges and centre with no
        // size, so none of their colours may show.
        Fixture f(QSize(6, 6));
        f.button->useStrip(pieceStrip());
        f.button->RefreshFace();
        const QImage face = asRgb(f.button->grab().toImage());
        // Indexed by row, then column. Clockwise numbering puts piece 3 at the bottom left and 2
        // at the bottom right: pixel (4, 5) gives corners[1][1], piece 2.
        const QRgb corners[2][2] = {{pieceColour(0), pieceColour(1)},
                                    {pieceColour(3), pieceColour(2)}};
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x)
                QCOMPARE(face.pixel(x, y), corners[y / 3][x / 3]);
    }

    // The inner height is the height less 6. A tie goes to the even number, so 2.5 becomes 2 but
    // 3.5 becomes 4, whereas 2.4 is simply nearest to 2.
    void innerHeightRoundsHalfToEven_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("sideEdge");
        QTest::newRow("2.5 to 2") << 8.5 << 2.0;
        QTest::newRow("3.5 to 4") << 9.5 << 4.0;
        QTest::newRow("2.4 to 2") << 8.4 << 2.0;
        QTest::newRow("whole") << 33.0 << 27.0;
    }
    void innerHeightRoundsHalfToEven()
    {
        QFETCH(double, height);
        QFETCH(double, sideEdge);
        const auto pieces = NinePieceLayout::pieces(20.5, height);
        QCOMPARE(pieces[6].destination.height(), sideEdge);
        // Only the inner height is rounded. The inner width stays at 20.5 − 6 = 14.5.
        QCOMPARE(pieces[8].destination, QRectF(3, 3, 14.5, sideEdge));
        QCOMPARE(pieces[1].destination.left(), 17.5); // W − 3 stays real
        QCOMPARE(pieces[2].destination.top(), height - 3);
    }

    void captionIsCentredByRealDivision()
    {
        // (73 − 20) / 2 is 26.5 and (33 − 14) / 2 is 9.5; whole-number division would lose both
        // halves.
        QCOMPARE(CommandButtonRules::captionPosition({73, 33}, {20, 14}), QPointF(26.5, 9.5));

        // A font whose caption label is 14 pixels high.
        QFont font = QApplication::font();
        // Line heights depend on the fonts installed, so the size is searched for. A value of 40
        // after the loop means that no size from 6 to 39 fitted, and the test is skipped.
        int pixelSize = 6;
        for (; pixelSize < 40; ++pixelSize) {
            font.setPixelSize(pixelSize);
            if (QFontMetrics(font).height() == 14)
                break;
        }
        if (pixelSize == 40)
            QSKIP("no font size gives a 14-pixel line here");
        Fixture f(QSize(73, 33), QStringLiteral("&MERGE"));
        f.button->setFont(font);
        QCOMPARE(f.button->label()->height(), 14);
        // An odd remainder, 33 − 14 = 19, is what produces the half pixel. The button keeps the
        // real position, while the label, as a widget, can only stand on whole pixels.
        QCOMPARE(f.button->captionPosition().y(), 9.5);
        QCOMPARE(f.button->captionPosition().x(), (73 - f.button->label()->width()) / 2.0);
        QCOMPARE(f.button->label()->y(), 9); // the half pixel goes up
    }

    // A new caption: the label fits it, the rest look is painted (also while hovering) and the
    // caption is centred again.
    void changingTheCaption()
    {
        Fixture f(QSize(89, 33), QStringLiteral("E&xit"));
        const int shortWidth = f.button->label()->width();
        // Brings up the hover face, look 3, first; otherwise finding look 0 after the caption
        // change would prove nothing.
        runStep(f.button, "b move 2 2 0");
        QCOMPARE(lookOf(f.button), 3);
        f.button->setCaption(QStringLiteral("A&dd Folder"));
        QVERIFY(f.button->label()->width() > shortWidth);
        QCOMPARE(f.button->label()->width(), f.button->label()->sizeHint().width());
        QCOMPARE(lookOf(f.button), 0);
        QCOMPARE(f.button->captionPosition().x(), (89 - f.button->label()->width()) / 2.0);
    }

    void captionColour_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("enabled") << true << QColor(0, 0, 0);
        QTest::newRow("disabled") << false << QColor(161, 161, 146);
    }
    void captionColour()
    {
        QFETCH(bool, enabled);
        QFETCH(QColor, colour);
        Fixture f(QSize(73, 33), QStringLiteral("E&xit"));
        // Sets the opposite value first so that the next call is a real change. A new button is
        // already enabled, and the enabled row would otherwise never see the colour come back from
        // the disabled one.
        f.button->setEnabled(!enabled);
        f.button->setEnabled(enabled);
        QCOMPARE(f.button->label()->foreColor(), colour);
        // The letters are drawn in that colour over the face.
        const QImage shown = asRgb(f.button->grab().toImage());
        const QRect letters = f.button->label()->geometry();
        // One pixel of the exact colour is enough, as smoothed edges of the letters may blend with
        // the face. Both loops stop at the first hit, so a later pixel cannot overwrite it.
        bool found = false;
        for (int y = letters.top(); y <= letters.bottom() && !found; ++y)
            for (int x = letters.left(); x <= letters.right() && !found; ++x)
                found = shown.pixelColor(x, y) == colour;
        QVERIFY(found);
    }

    // Each row: steps (see runStep) and, after each, the events raised and the look shown.
    void mouseSequences_data()
    {
        // The expected list is flat: a step adds its events, if any, and then one "look" line, so
        // the line breaks below do not mark steps. Look 0 is rest, 1 pressed and 3 hover. The
        // button measures 73 × 33.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("hover and leave")
            << QStringList{"b move 10 5 0", "tick 10 5", "tick 80 5", "tick 80 5"}
            << QStringList{"MouseMove(0,0,10,5)", "look 3 poll on", "look 3 poll on", "MouseOut",
                           "look 0 poll off",     "look 0 poll off"};
        // The release paints the rest look even though the pointer is still inside; the hover look
        // returns only with the next move. The poll runs on throughout, so the later exit is still
        // noticed.
        QTest::newRow("ordinary click")
            << QStringList{"b move 10 5 0", "b press 10 5 1", "b release 10 5 1", "b move 11 5 0",
                           "tick 90 5"}
            << QStringList{"MouseMove(0,0,10,5)", "look 3 poll on",
                           "MouseDown(1,0,10,5)", "look 1 poll on",
                           "MouseUp(1,0,10,5)",   "Click",
                           "look 0 poll on",      "MouseMove(0,0,11,5)",
                           "look 3 poll on",      "MouseOut",
                           "look 0 poll off"};
        // A move outside raises no MouseMove and keeps the pressed look; the poll is what raises
        // MouseOut and paints the rest look. The release is still reported, but without a Click.
        QTest::newRow("press, drag out, release outside")
            << QStringList{"b move 10 5 0", "b press 10 5 1", "b move 90 5 1", "tick 90 5",
                           "b release 90 5 1"}
            << QStringList{"MouseMove(0,0,10,5)", "look 3 poll on",    "MouseDown(1,0,10,5)",
                           "look 1 poll on",      "look 1 poll on",    "MouseOut",
                           "look 0 poll off",     "MouseUp(1,0,90,5)", "look 0 poll off"};
        // A press alone does not start the poll, but the first move does, even one outside. With
        // no tick in between there is no MouseOut, and a release back inside counts as a click.
        QTest::newRow("press, drag out and back")
            << QStringList{"b press 10 5 1", "b move 90 5 1", "b move 20 6 1", "b release 20 6 1"}
            << QStringList{"MouseDown(1,0,10,5)",
                           "look 1 poll off",
                           "look 1 poll on",
                           "MouseMove(1,0,20,6)",
                           "look 1 poll on",
                           "MouseUp(1,0,20,6)",
                           "Click",
                           "look 0 poll on"};
        // The pressed look appears on the press with any of the buttons tried, but a move keeps it
        // only for a value of exactly 1: 2 and 3 both give the hover look. Releasing this button
        // raises no Click.
        QTest::newRow("secondary button")
            << QStringList{"b press 10 5 2", "b move 11 5 2", "b move 12 5 3", "b release 12 5 2"}
            << QStringList{"MouseDown(2,0,10,5)", "look 1 poll off",     "MouseMove(2,0,11,5)",
                           "look 3 poll on",      "MouseMove(3,0,12,5)", "look 3 poll on",
                           "MouseUp(2,0,12,5)",   "look 0 poll on"};
        // Positions 73 and 33 are one past the last pixel yet count as inside; 34 and 74 do not.
        // The move to 74 raises no MouseMove but starts the poll, so the next tick raises a
        // MouseOut without a MouseMove before it.
        QTest::newRow("edge lines count as inside")
            << QStringList{"b move 73 33 0", "tick 73 33", "tick 73 34", "b move 74 10 0",
                           "tick 74 10"}
            << QStringList{
                   "MouseMove(0,0,73,33)", "look 3 poll on", "look 3 poll on", "MouseOut",
                   "look 0 poll off",      "look 0 poll on", "MouseOut",       "look 0 poll off"};
        QTest::newRow("left of and above the button")
            << QStringList{"b move 0 0 0", "tick -1 5", "b move 5 5 0", "tick 5 -1"}
            << QStringList{"MouseMove(0,0,0,0)", "look 3 poll on", "MouseOut", "look 0 poll off",
                           "MouseMove(0,0,5,5)", "look 3 poll on", "MouseOut", "look 0 poll off"};
        // Moves over the caption report where the caption stands (LX, LY).
        QTest::newRow("click on the caption")
            << QStringList{"l move 3 4 0", "l move 6 2 0", "l press 3 4 1", "l release 3 4 1"}
            << QStringList{"MouseMove(0,0,LX,LY)", "look 3 poll on",
                           "MouseMove(0,0,LX,LY)", "look 3 poll on",
                           "MouseDown(1,0,3,4)",   "look 1 poll on",
                           "MouseUp(1,0,3,4)",     "Click",
                           "look 0 poll on"};
        // A pointer that lands on the button in one jump brings only an enter.
        QTest::newRow("enter counts as the first move")
            << QStringList{"b enter 10 5", "tick 10 5", "b move 11 5 0"}
            << QStringList{"MouseMove(0,0,10,5)", "look 3 poll on", "look 3 poll on",
                           "MouseMove(0,0,11,5)", "look 3 poll on"};
        // The enter goes to the button with the position mapped to its own coordinates, yet the
        // move reported is the caption's position and not that point.
        QTest::newRow("enter onto the caption")
            << QStringList{"l enter 3 4"} << QStringList{"MouseMove(0,0,LX,LY)", "look 3 poll on"};
        // Where the cursor position goes stale off the window, the leave alone ends the hover.
        QTest::newRow("leave ends the hover, stale cursor inside")
            << QStringList{"b move 10 5 0", "leave", "tick 10 5"}
            << QStringList{"MouseMove(0,0,10,5)", "look 3 poll on", "MouseOut", "look 0 poll off",
                           "look 0 poll off"};
        QTest::newRow("leave after the poll has ended raises nothing")
            << QStringList{"b move 10 5 0", "tick 90 5", "leave"}
            << QStringList{"MouseMove(0,0,10,5)", "look 3 poll on", "MouseOut", "look 0 poll off",
                           "look 0 poll off"};
        // Press and release are reported in the label's coordinates, hence −200. The poll is still
        // on at the end because no tick has yet found the pointer gone.
        QTest::newRow("press on the caption, release beyond the button")
            << QStringList{"l press 3 4 1", "l move -200 4 1", "l release -200 4 1"}
            << QStringList{"MouseDown(1,0,3,4)", "look 1 poll off", "look 1 poll on",
                           "MouseUp(1,0,-200,4)", "look 0 poll on"};
    }
    void mouseSequences()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        Fixture f(QSize(73, 33), QStringLiteral("&MERGE"));
        // Depends on the font in use, so the LX and LY placeholders are filled in at run time. The
        // cast to float matches the type the signals carry.
        const QPointF caption = f.button->captionPosition();
        expected.replaceInStrings("LX", number(float(caption.x())));
        expected.replaceInStrings("LY", number(float(caption.y())));
        EventLog log;
        log.watch(f.button);
        // Nothing here returns to the event loop, so the running timer cannot add a poll of its
        // own between steps. Recording the state after every step shows at which step a sequence
        // goes astray.
        for (const QString& step : steps) {
            runStep(f.button, step);
            log.entries << QStringLiteral("look %1 poll %2")
                               .arg(lookOf(f.button))
                               .arg(f.button->polling() ? "on" : "off");
        }
        QCOMPARE(log.entries, expected);
    }

    void moveHandlerThatSetsButtonGetsThePressedLook()
    {
        Fixture f(QSize(73, 33));
        // The handler runs during the emit and writes through the reference, so the button chooses
        // its look from the changed value: 1 gives look 1, where the 0 sent would give 3.
        QObject::connect(f.button, &xpcmdbutton::MouseMove, f.button,
                         [](short& button, short&, float&, float&) { button = 1; });
        runStep(f.button, "b move 10 5 0");
        QCOMPARE(lookOf(f.button), 1);
    }

    // The running timer, not a hand-driven tick: one MouseOut per leave, then the poll is off.
    void pollRaisesMouseOutOncePerLeave()
    {
        Fixture f(QSize(73, 33));
        QSignalSpy outs(f.button, &xpcmdbutton::MouseOut);
        for (int leave = 1; leave <= 2; ++leave) {
            // The real timer reads this cursor, so it must be inside before the move starts the
            // poll. On the first round it would otherwise still be at its far-off start and end
            // the hover at once.
            f.button->putCursor({10, 5});
            runStep(f.button, "b move 10 5 0");
            // Waiting runs the event loop, which lets the timer fire. No new MouseOut may come
            // while the cursor is inside, so the count is still that of the earlier rounds.
            QTest::qWait(30);
            QCOMPARE(outs.size(), leave - 1);
            f.button->putCursor({200, 5});
            QTRY_VERIFY(!f.button->polling());
            // Waits on after the poll has stopped, so that a second MouseOut for the same leave
            // would be counted.
            QTest::qWait(30);
            QCOMPARE(outs.size(), leave);
            QCOMPARE(lookOf(f.button), 0);
        }
    }

    void clickHandlerThatDisablesKeepsPollingUntilLeft()
    {
        Fixture f(QSize(73, 33));
        // Disables the button from within its own release handling, while the hover is still being
        // polled.
        QObject::connect(f.button, &xpcmdbutton::Click, f.button,
                         [&f] { f.button->setEnabled(false); });
        runStep(f.button, "b move 10 5 0");
        runStep(f.button, "b press 10 5 1");
        runStep(f.button, "b release 10 5 1");
        QVERIFY(!f.button->Enabled());
        QVERIFY(f.button->polling());
        QSignalSpy outs(f.button, &xpcmdbutton::MouseOut);
        // The poll has to outlive the disabling for this MouseOut to come. The look afterwards is
        // the disabled one, 2, and not the rest look 0.
        runStep(f.button, "tick 100 5");
        QCOMPARE(outs.size(), 1);
        QCOMPARE(lookOf(f.button), 2);
    }

    void disabledButtonIgnoresTheMouse()
    {
        Fixture f(QSize(73, 33), QStringLiteral("&MERGE"));
        f.button->setEnabled(false);
        EventLog log;
        log.watch(f.button);
        QTest::mouseClick(f.button, Qt::LeftButton, {}, QPoint(3, 3));
        // The label is a widget of its own and could react separately, so it is clicked as well.
        QTest::mouseClick(f.button->label(), Qt::LeftButton, {}, QPoint(3, 3));
        runStep(f.button, "b move 10 5 0");
        QCOMPARE(log.entries, QStringList());
        QCOMPARE(lookOf(f.button), 2);
    }

    void keysRaiseOnlyKeyEvents_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // Space presses the button and clicks it as it comes up; Return clicks it at once.
        QTest::newRow("Space") << int(Qt::Key_Space) << " "
                               << QStringList{"KeyDown(32,0)", "KeyPress(32)", "KeyUp(32,0)",
                                              "Click"};
        QTest::newRow("Enter") << int(Qt::Key_Return) << "\r"
                               << QStringList{"KeyDown(13,0)", "KeyPress(13)", "Click",
                                              "KeyUp(13,0)"};
        // KeyDown and KeyUp carry the code of the key, 77 for M, while KeyPress carries the
        // character typed, 109 for a small m.
        QTest::newRow("letter") << int(Qt::Key_M) << "m"
                                << QStringList{"KeyDown(77,0)", "KeyPress(109)", "KeyUp(77,0)"};
        // An arrow types no character, so KeyPress is absent. The code reported is 37 and not Qt's
        // own value for the key.
        QTest::newRow("arrow") << int(Qt::Key_Left) << ""
                               << QStringList{"KeyDown(37,0)", "KeyUp(37,0)"};
    }
    void keysRaiseOnlyKeyEvents()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        Fixture f(QSize(73, 33), QStringLiteral("&MERGE"));
        // Hovering first gives look 3, which the keys must leave alone even when they click. The
        // log is attached afterwards, so this move is not in it.
        runStep(f.button, "b move 10 5 0");
        EventLog log;
        log.watch(f.button);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        // Sent straight to the button, so neither keyboard focus nor an active window is needed.
        QApplication::sendEvent(f.button, &press);
        QApplication::sendEvent(f.button, &release);
        QCOMPARE(log.entries, expected);
        QCOMPARE(lookOf(f.button), 3);
    }

    void accessKeyClicksWithoutAChangeOfLook()
    {
        Fixture f(QSize(73, 33), QStringLiteral("&MERGE"));
        // Access keys are matched only in the active window, and activation may take a while, so
        // the test waits for it before typing.
        QApplication::setActiveWindow(f.host.get());
        QVERIFY(QTest::qWaitForWindowActive(f.host.get()));
        runStep(f.button, "b move 10 5 0");
        EventLog log;
        log.watch(f.button);
        // Typed into the host window, not the button. The single Click shows that an access key
        // raises no key or mouse events on the button.
        QTest::keyClick(f.host.get(), Qt::Key_M, Qt::AltModifier);
        QCOMPARE(log.entries, QStringList{"Click"});
        QCOMPARE(lookOf(f.button), 3);

        // The key follows the caption.
        f.button->setCaption(QStringLiteral("E&xit"));
        log.entries.clear();
        // The old key is tried along with the new one: exactly one Click means that M no longer
        // works and X does.
        QTest::keyClick(f.host.get(), Qt::Key_M, Qt::AltModifier);
        QTest::keyClick(f.host.get(), Qt::Key_X, Qt::AltModifier);
        QCOMPARE(log.entries, QStringList{"Click"});

        // A disabled button takes no keys.
        f.button->setEnabled(false);
        log.entries.clear();
        QTest::keyClick(f.host.get(), Qt::Key_X, Qt::AltModifier);
        QCOMPARE(log.entries, QStringList());
    }

    void newInstanceWritesNothing()
    {
        Fixture f(QSize(73, 33));
        // Set on the host so that the font found after InitProperties can be traced to the
        // surroundings and not to a built-in default.
        QFont ambient(QStringLiteral("Serif"), 13);
        f.host->setFont(ambient);
        // Created after the fixture has set the caption and the host its font, so only notices
        // from InitProperties onwards are counted. Exactly three are expected, in a fixed order,
        // with none for State and none from writing.
        QSignalSpy notices(f.button, &xpcmdbutton::PropertyChanged);
        f.button->InitProperties();
        QCOMPARE(f.button->Caption(), QString("Command7"));
        QCOMPARE(f.button->Font(), ambient);
        QVERIFY(f.button->Enabled());
        QCOMPARE(f.button->State(), 0);
        engine::PropertyBag bag;
        f.button->WriteProperties(bag);
        // Values equal to their defaults are left out of the bag, including a caption equal to the
        // object name and a font equal to the host's. On failure the message lists the keys that
        // were written.
        QVERIFY2(bag.isEmpty(), qPrintable(bag.keys().join(',')));
        QCOMPARE(notices.size(), 3);
        QCOMPARE(notices.at(0).at(0).toString(), QString("Enabled"));
        QCOMPARE(notices.at(1).at(0).toString(), QString("Caption"));
        QCOMPARE(notices.at(2).at(0).toString(), QString("Font"));
    }

    void loadAndSave_data()
    {
        // The saved keys are listed in lower case and alphabetical order, the form in which the
        // test compares them.
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("look");
        QTest::addColumn<QStringList>("savedKeys");
        QTest::newRow("nothing stored")
            << QVariantMap{} << 0 << true << "Command7" << 0 << QStringList{};
        QTest::newRow("State 1, any case")
            << QVariantMap{{"STATE", 1}} << 1 << true << "Command7" << 4 << QStringList{"state"};
        // The entry "_extentx" is no property of the button: loading passes over it and saving
        // does not write it.
        QTest::newRow("main window's entries")
            << QVariantMap{{"caption", "&MERGE"},
                           {"font", "Tahoma,9,-1,5,400,0,0,0,0,0"},
                           {"_extentx", 1931}}
            << 0 << true << "&MERGE" << 0 << QStringList{"caption", "font"};
        // A State outside the usual values is kept and saved unchanged. The look is 2 because the
        // button is disabled.
        QTest::newRow("disabled, odd State")
            << QVariantMap{{"Enabled", false}, {"State", 7}} << 7 << false << "Command7" << 2
            << QStringList{"enabled", "state"};
    }
    void loadAndSave()
    {
        QFETCH(QVariantMap, stored);
        QFETCH(int, state);
        QFETCH(bool, enabled);
        QFETCH(QString, caption);
        QFETCH(int, look);
        QFETCH(QStringList, savedKeys);
        engine::PropertyBag bag;
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            bag.WriteProperty(it.key(), it.value());
        Fixture f(QSize(73, 33));
        f.button->ReadProperties(bag);
        QCOMPARE(f.button->State(), state);
        QCOMPARE(f.button->Enabled(), enabled);
        QCOMPARE(f.button->Caption(), caption);
        QCOMPARE(lookOf(f.button), look);
        const QFont font = f.button->Font();
        // A stored font is checked by family only. With none stored, the whole font must equal the
        // host's.
        if (stored.contains("font"))
            QCOMPARE(font.family(), QString("Tahoma"));
        else
            QCOMPARE(font, f.host->font());

        engine::PropertyBag saved;
        f.button->WriteProperties(saved);
        // Lower-casing and sorting make the comparison independent of the letter case and order in
        // which the keys come out of the bag.
        QStringList keys = saved.keys();
        for (QString& key : keys)
            key = key.toLower();
        keys.sort();
        QCOMPARE(keys, savedKeys);

        // What was saved loads back to the same button.
        Fixture again(QSize(73, 33));
        // Values left out of the bag must come back as defaults. "Command7" does so because this
        // second fixture gives its button the same object name.
        again.button->ReadProperties(saved);
        QCOMPARE(again.button->State(), state);
        QCOMPARE(again.button->Enabled(), enabled);
        QCOMPARE(again.button->Caption(), caption);
        QCOMPARE(again.button->Font(), font);
    }
};

// Supplies main() with an application object, which widgets need. The include below is required
// because a class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(tst_xpcmdbutton)
#include "tst_xpcmdbutton.moc"
