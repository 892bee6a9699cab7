/*
 * Draws a window's title strip, borders and resize handles, and turns mouse input on them into
 * moving, resizing, maximising and restoring that window. UserControl_Resize is the centre: it
 * places the strips, paints the current pictures and sets the pointers. UseActiveImages and
 * UseInactiveImages only swap those pictures, so a layout has to follow before the change shows.
 * The activation tracker and the focus handlers share two timers that decide which look applies.
 * Input on the pieces arrives through eventFilter, while input on the frame's own surface goes out
 * as signals.
 */
#include "controls/frame/xp_canvas.h"

#include "controls/frame/ActivationTracker.h"
#include "controls/frame/DirectionCodes.h"
#include "controls/frame/FrameGeometry.h"
#include "controls/frame/KeyColourFill.h"
#include "controls/frame/PointerShapes.h"
#include "controls/frame/TitleSlices.h"
#include "controls/frame/trans_colour.h"
#include "engine/AccessibleHiding.h"
#include "engine/Assets.h"
#include "engine/Cursor.h"
#include "engine/Form.h"
#include "engine/InputCodes.h"
#include "engine/InstalledFontLabel.h"
#include "engine/PropertyBag.h"
#include "engine/Screen.h"
#include "engine/SystemMove.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

namespace {

const QColor kSurfaceColour(236, 233, 216);
// The tracker and the focus handlers start the same two timers, so both take one interval.
constexpr int kTimerInterval = ActivationTracker::kInterval;

QFont captionFont()
{
    QFont font(QStringLiteral("Trebuchet MS"));
    // 9.75 points make 13 pixels at 96 dots per inch (9.75 × 96 / 72).
    font.setPointSizeF(9.75);
    font.setWeight(QFont::Bold);
    return font;
}

QLabel* makeCaptionLabel(QWidget* parent, const QString& name, const QColor& colour, QPoint at)
{
    auto* label = new engine::InstalledFontLabel(QStringLiteral("Caption"), parent);
    label->setObjectName(name);
    label->setFont(captionFont());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->move(at);
    return label;
}

// The shadow shows the caption's text in the caption's font, so it takes the caption's
// measure instead of laying the text out again.
void fitCaptionLabels(QLabel* caption, QLabel* shadow)
{
    caption->adjustSize();
    shadow->resize(caption->size());
}

engine::PersistentSurface* makeStrip(QWidget* parent, const QString& name)
{
    auto* strip = new engine::PersistentSurface(parent);
    strip->setObjectName(name);
    return strip;
}

} // namespace

// The strips, handles, pictures and tracker must exist before the closing UserControl_Resize,
// which uses the strips and handles without a null check.
xp_canvas::xp_canvas(QWidget* parent)
    : engine::PersistentSurface(parent)
{
    setObjectName(QStringLiteral("xp_canvas"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setBackColor(kSurfaceColour);

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));

    pictop = makeStrip(this, QStringLiteral("pictop"));
    lblcaption = makeCaptionLabel(pictop, QStringLiteral("lblcaption"), Qt::white, QPoint(26, 6));
    imgicon = new QLabel(pictop);
    imgicon->setObjectName(QStringLiteral("imgicon"));
    imgicon->setGeometry(6, 8, 16, 16);

    auto makeHandle = [this](QWidget* strip, int index) {
        auto* handle = new QWidget(strip);
        handle->setObjectName(QStringLiteral("imgresize%1").arg(index));
        handle->setGeometry(FrameGeometry::cornerAtOrigin());
        handle->installEventFilter(this);
        m_imgresize[index] = handle;
    };
    // Later children lie above earlier ones. The caption starts at y 6 and the handles cover y 0
    // to 8, so a press in the rows they share goes to the handle.
    makeHandle(pictop, 6);
    makeHandle(pictop, 7);
    makeHandle(pictop, 2);

    lblshadow =
        makeCaptionLabel(pictop, QStringLiteral("lblshadow"),
                         QGuiApplication::palette().color(QPalette::WindowText), QPoint(28, 8));
    // The shadow lies over most of the caption; presses go through it to the caption below.
    lblshadow->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A screen reader hears the caption once.
    engine::keepOutOfAccessibility(lblshadow);
    fitCaptionLabels(lblcaption, lblshadow);

    picbottom = makeStrip(this, QStringLiteral("picbottom"));
    makeHandle(picbottom, 5);
    makeHandle(picbottom, 4);
    picleft = makeStrip(this, QStringLiteral("picleft"));
    picright = makeStrip(this, QStringLiteral("picright"));

    // The pointers have different types, and the list needs one common type.
    for (QObject* piece : {static_cast<QObject*>(pictop), static_cast<QObject*>(lblcaption),
                           static_cast<QObject*>(picbottom), static_cast<QObject*>(picleft),
                           static_cast<QObject*>(picright)})
        piece->installEventFilter(this);

    engine::initAssets();
    Image1 = engine::loadAsset(QStringLiteral("default_icon.ico"));
    imgleft1 = engine::loadAsset(QStringLiteral("imgleft1.bmp"));
    imgtop1 = engine::loadAsset(QStringLiteral("imgtop1.bmp"));
    imgright1 = engine::loadAsset(QStringLiteral("imgright1.bmp"));
    imgtopmax1 = engine::loadAsset(QStringLiteral("imgtopmax1.bmp"));
    imgbottom1 = engine::loadAsset(QStringLiteral("imgbottom1.bmp"));
    imgtop2 = engine::loadAsset(QStringLiteral("imgtop2.bmp"));
    imgtopmax2 = engine::loadAsset(QStringLiteral("imgtopmax2.bmp"));
    imgleft2 = engine::loadAsset(QStringLiteral("imgleft2.bmp"));
    imgbottom2 = engine::loadAsset(QStringLiteral("imgbottom2.bmp"));
    imgright2 = engine::loadAsset(QStringLiteral("imgright2.bmp"));

    // The tracker asks for the look through the first function and sets it through the second. The
    // second swaps the pictures before the layout; the other way round, the layout would paint the
    // old set.
    m_Activation = new ActivationTracker(Timer1, Timer2,
                                         {[this] { return m_ActiveLook; },
                                          [this](bool active) {
                                              if (active)
                                                  UseActiveImages();
                                              else
                                                  UseInactiveImages();
                                              UserControl_Resize();
                                          }},
                                         this);
    // Both timers start armed, so the active look chosen below is only a first guess until the
    // window's activation has been checked.
    Timer2->start(kTimerInterval);
    Timer1->start(kTimerInterval);

    // Takes up a parent passed to the constructor: this class's event() is not reached while its
    // base class is being built.
    watchParentWindow();
    UseActiveImages();
    UserControl_Resize();
}

// Moves the event filter when the frame lands in another window. The old window loses the filter
// first, so its state and size changes no longer cause layouts here. The tracker is told on each
// call, even when the window is the same.
void xp_canvas::watchParentWindow()
{
    QWidget* parent = parentWindow();
    if (m_Activation)
        m_Activation->watch(parent);
    if (parent == m_WatchedWindow)
        return;
    if (m_WatchedWindow)
        m_WatchedWindow->removeEventFilter(this);
    m_WatchedWindow = parent;
    if (parent)
        parent->installEventFilter(this);
}

bool xp_canvas::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange)
        watchParentWindow();
    return engine::PersistentSurface::event(event);
}

QWidget* xp_canvas::imgresize(int index) const
{
    return index >= 0 && index < int(m_imgresize.size()) ? m_imgresize[index] : nullptr;
}

QWidget* xp_canvas::parentWindow() const
{
    // window() returns the widget itself when it has no parent; the test keeps a parentless frame
    // from being taken for its own window.
    return parentWidget() ? window() : nullptr;
}

std::optional<int> xp_canvas::parentState() const
{
    const QWidget* parent = parentWindow();
    if (!parent)
        return std::nullopt;
    const Qt::WindowStates states = parent->windowState();
    // The states are flags that can be set together. A maximised window that is then minimised
    // carries both, so minimised has to be tested first.
    if (states & Qt::WindowMinimized)
        return engine::Form::Minimized;
    if (states & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return engine::Form::Maximized;
    return engine::Form::Normal;
}

// Every step stands alone: one that cannot run (no parent yet, no picture) is skipped.
void xp_canvas::UserControl_Resize()
{
    // Counts the runs in progress: events sent near the end can lead back here through resizeEvent
    // or eventFilter. It must come down again on leaving, or later runs would take themselves for
    // nested ones and send nothing.
    ++m_LayoutDepth;
    QWidget* parent = parentWindow();
    const std::optional<int> state = parentState();

    // The parent and the frame already work in pixels and keep what is drawn on them.
    setBackColor(kSurfaceColour);
    Cls();

    const FrameGeometry strips = FrameGeometry::docked(size());
    picleft->setGeometry(strips.picleft);
    picright->setGeometry(strips.picright);
    pictop->setGeometry(strips.pictop);
    picbottom->setGeometry(strips.picbottom);

    // Painting comes after the strips are placed, because each destination is the strip's current
    // rectangle.
    picleft->PaintPicture(imgleft, picleft->rect(), imgleft.rect());
    picright->PaintPicture(imgright, picright->rect(), imgright.rect());

    // An unreadable state counts as normal; minimised leaves the title as it was.
    const QImage* title = nullptr;
    // An empty state takes this branch, so *state in the next test is read only when it holds a
    // value.
    if (state.value_or(engine::Form::Normal) == engine::Form::Normal)
        title = &imgtop;
    else if (*state == engine::Form::Maximized)
        title = &imgtopmax;
    if (title) {
        // The filled copy is for display only. make_trans paints the unfilled picture, since it
        // needs the key colour to find the pixels to cut.
        const QImage shown = KeyColourFill::filled(*title, qRgb(255, 0, 255));
        for (const PictureCopy& copy : TitleSlices::of(title->size(), pictop->size()))
            pictop->PaintPicture(shown, copy.destination, copy.source);
    }

    picbottom->PaintPicture(imgbottom, picbottom->rect(), imgbottom.rect());

    if (imgicon->devicePixelRatioF() != m_IconRatio)
        showIcon(); // the window moved to a screen of another scale

    lblcaption->move(26, 6);
    lblshadow->move(28, 8);

    if (parent)
        m_imgresize[6]->setGeometry(FrameGeometry::handle6(parent->width()));
    m_imgresize[4]->setGeometry(FrameGeometry::handle4(picbottom->size()));
    m_imgresize[2]->setGeometry(FrameGeometry::handle2(pictop->width()));

    if (const auto codes = PointerShapes::codes(m_Fixed, state)) {
        // In the order of PointerShapes::Piece, which also orders the codes. Entry 3, for example,
        // is handle 6 and gets code 6, the north-east to south-west pointer; swapping two entries
        // here would give a piece another one's pointer.
        const std::array<QWidget*, PointerShapes::PieceCount> pieces = {
            picleft,        picright,       picbottom,      m_imgresize[6],
            m_imgresize[2], m_imgresize[4], m_imgresize[5], m_imgresize[7]};
        for (int i = 0; i < PointerShapes::PieceCount; ++i)
            pieces[i]->setCursor(PointerShapes::cursorFor((*codes)[i]));
    }

    // The window's own pending work runs here, the repaint of what was just laid out among it;
    // a nested run repaints without yielding, so runs cannot pile up. Nothing from the window
    // system is read in here: input handled in the middle of an activation or focus change
    // could open a dialog inside it, and input held back for later sits on X11 in a queue of its
    // own that the event loop does not count as pending, where a click's release was lost.
    if (m_LayoutDepth == 1)
        QCoreApplication::sendPostedEvents();
    // Lowered before the signal, so a layout that a Resize handler starts from an outermost run
    // counts as outermost too and sends the posted events itself.
    --m_LayoutDepth;
    // Comes after Cls and the painting, so this run does not wipe what a handler draws on the
    // frame. Nested runs emit it as well, ahead of the run that contains them.
    Q_EMIT Resize();
}

// Records the look and selects its pictures without painting; callers follow with
// UserControl_Resize. make_trans also takes its caps from the imgtop chosen here.
void xp_canvas::UseActiveImages()
{
    m_ActiveLook = true;
    imgleft = imgleft1;
    imgright = imgright1;
    imgtop = imgtop1;
    imgtopmax = imgtopmax1;
    imgbottom = imgbottom1;
}

void xp_canvas::UseInactiveImages()
{
    m_ActiveLook = false;
    imgleft = imgleft2;
    imgright = imgright2;
    imgtop = imgtop2;
    imgtopmax = imgtopmax2;
    imgbottom = imgbottom2;
}

// Paints the title's caps on the form's own surface, because cut_key_colour reads its pixels from
// there; the cut must therefore come last. The caps are placed by the title strip's width: on a
// strip 400 wide they fill columns 0 to 4 and 395 to 399. Outside the normal state no caps are
// painted, so the cut finds no corner pixels of theirs.
void xp_canvas::make_trans(engine::Form& frm)
{
    engine::FormSurface& surface = frm.surface();
    surface.Cls();
    if (frm.WindowState() == engine::Form::Normal) {
        for (const PictureCopy& cap : TitleSlices::caps(imgtop.size(), pictop->size()))
            surface.PaintPicture(imgtop, cap.destination, cap.source);
    }
    frm.update();
    cut_key_colour(frm, kKeyColour);
}

void xp_canvas::setCaption(const QString& vNewCaption)
{
    // Keeps the text as given. The labels and the window title get its translation, or the same
    // text when there is none.
    m_Caption = vNewCaption;
    const QString shown = tr(vNewCaption.toUtf8().constData());
    lblcaption->setText(shown);
    lblshadow->setText(shown);
    fitCaptionLabels(lblcaption, lblshadow);
    if (QWidget* parent = parentWindow())
        parent->setWindowTitle(shown);
    UserControl_Resize();
    Q_EMIT PropertyChanged(QStringLiteral("Caption"));
}

void xp_canvas::setIcon(const QImage& New_Icon)
{
    m_Icon = New_Icon;
    showIcon();
    Q_EMIT PropertyChanged(QStringLiteral("Icon"));
}

void xp_canvas::showIcon()
{
    // Recorded even for a null icon: UserControl_Resize compares it with the label's ratio and
    // would otherwise come back here on each layout.
    m_IconRatio = imgicon->devicePixelRatioF();
    if (m_Icon.isNull()) {
        imgicon->clear();
        return;
    }
    // Scaled to the slot's device pixels, so that at ratio 2 a 32 × 32 icon shows pixel for
    // pixel instead of being shrunk to 16 × 16 and blown up again.
    const QSize device = (QSizeF(imgicon->size()) * m_IconRatio).toSize();
    QImage picture = m_Icon.scaled(device, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // Tells Qt these are device pixels: at ratio 1.5 the 24 × 24 picture fills the 16 × 16 slot
    // exactly.
    picture.setDevicePixelRatio(m_IconRatio);
    imgicon->setPixmap(QPixmap::fromImage(picture));
}

// The layout applies the flag to the pointers. The flag also switches off border drags and the
// title's double click, while dragging the window by its title still works.
void xp_canvas::setFixed_Single(bool vNewValue)
{
    m_Fixed = vNewValue;
    UserControl_Resize();
    // Told like the other saved properties, so a host that saves on notice keeps it too.
    Q_EMIT PropertyChanged(QStringLiteral("Fixed_Single"));
}

// The defaults here match those in ReadProperties and WriteProperties and have to stay equal, or a
// value absent from the bag would read back as something other than what a new frame starts with.
void xp_canvas::InitProperties()
{
    setCaption(objectName());
    setFixed_Single(false);
    setIcon(Image1);
}

void xp_canvas::ReadProperties(const engine::PropertyBag& bag)
{
    setCaption(bag.ReadProperty(QStringLiteral("Caption"), objectName()).toString());
    setIcon(
        engine::PropertyBag::toPicture(bag.ReadProperty(QStringLiteral("Icon"), Image1), Image1));
    setFixed_Single(
        engine::PropertyBag::toBool(bag.ReadProperty(QStringLiteral("Fixed_Single")), false));
}

void xp_canvas::WriteProperties(engine::PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("Caption"), Caption(), objectName());
    bag.WriteProperty(QStringLiteral("Icon"), m_Icon, Image1);
    bag.WriteProperty(QStringLiteral("Fixed_Single"), m_Fixed, false);
}

// Does not move the keyboard focus. It shows the active look and stops both timers, so no pending
// tick changes that look until something starts them again.
void xp_canvas::SetFocus()
{
    Timer1->stop();
    Timer2->stop();
    UseActiveImages();
    UserControl_Resize();
}

void xp_canvas::UserControl_EnterFocus()
{
    Timer1->stop();
    UseActiveImages();
    UserControl_Resize();
}

void xp_canvas::UserControl_GotFocus()
{
    Timer1->stop();
    Timer2->stop();
    UseActiveImages();
    UserControl_Resize();
}

// Leaves the look alone, because the focus may have gone to another control in the same window.
// The timers settle it shortly afterwards.
void xp_canvas::UserControl_ExitFocus()
{
    Timer1->start(kTimerInterval);
    Timer2->start(kTimerInterval);
}

void xp_canvas::resizeEvent(QResizeEvent* event)
{
    engine::PersistentSurface::resizeEvent(event);
    UserControl_Resize();
}

// m_FocusHeld pairs this with focusOutEvent: it is cleared only when the focus really goes
// elsewhere, so the enter and exit handlers alternate even if the window is deactivated in
// between.
void xp_canvas::focusInEvent(QFocusEvent* event)
{
    engine::PersistentSurface::focusInEvent(event);
    if (m_FocusHeld)
        return; // the window came back with the focus still here
    m_FocusHeld = true;
    UserControl_EnterFocus();
    UserControl_GotFocus();
}

void xp_canvas::focusOutEvent(QFocusEvent* event)
{
    engine::PersistentSurface::focusOutEvent(event);
    // The window losing its activation or a pop-up opening keep the focus here.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    m_FocusHeld = false;
    UserControl_ExitFocus();
}

void xp_canvas::keyPressEvent(QKeyEvent* event)
{
    // Qt passes a key event that a child ignored on to its parent. Without the focus here the key
    // was meant for that child, so it travels on and raises no signal.
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    short keyCode = engine::KeyCodeFor(event->key());
    short shift = engine::ShiftCode(event->modifiers());
    Q_EMIT KeyDown(keyCode, shift);
    const QString text = event->text();
    // Only the first character counts, and only below 256: é (233) raises KeyPress, while € (8364)
    // raises KeyDown alone. Keys without text, such as the arrows, also stop at KeyDown.
    if (!text.isEmpty() && text.at(0).unicode() < 256) {
        short keyAscii = static_cast<short>(text.at(0).unicode());
        Q_EMIT KeyPress(keyAscii);
    }
}

void xp_canvas::keyReleaseEvent(QKeyEvent* event)
{
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    short keyCode = engine::KeyCodeFor(event->key());
    short shift = engine::ShiftCode(event->modifiers());
    Q_EMIT KeyUp(keyCode, shift);
}

// A mouse event that a child ignored arrives here in the frame's coordinates, so finding a child
// at that point shows the event was not aimed at the bare surface.
bool xp_canvas::onOwnSurface(QPointF position) const
{
    return rect().contains(position.toPoint()) && !childAt(position.toPoint());
}

// The values are locals because the signals take non-const references; whatever a handler writes
// into them is dropped. Presses and releases pass the button that changed, moves pass the buttons
// held.
void xp_canvas::raiseMouse(void (xp_canvas::*signal)(short&, short&, float&, float&),
                           Qt::MouseButtons buttons, const QMouseEvent* event)
{
    short button = engine::MouseButtonCode(buttons);
    short shift = engine::ShiftCode(event->modifiers());
    float x = static_cast<float>(event->position().x());
    float y = static_cast<float>(event->position().y());
    Q_EMIT(this->*signal)(button, shift, x, y);
}

void xp_canvas::mousePressEvent(QMouseEvent* event)
{
    // Presses that a host control let through are not the frame's.
    if (!onOwnSurface(event->position())) {
        event->ignore();
        return;
    }
    // Ties the coming moves and releases to this press, so they are still raised when the pointer
    // has left the surface or is over a child.
    m_PressedOnSurface = true;
    m_ClickTaken = false;
    raiseMouse(&xp_canvas::MouseDown, event->button(), event);
}

void xp_canvas::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_PressedOnSurface && !onOwnSurface(event->position())) {
        event->ignore();
        return;
    }
    raiseMouse(&xp_canvas::MouseMove, event->buttons(), event);
}

void xp_canvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_PressedOnSurface) {
        event->ignore();
        return;
    }
    raiseMouse(&xp_canvas::MouseUp, event->button(), event);
    // With two buttons down each release raises MouseUp, but Click waits for the last one. Ending
    // the press sooner would lose the second MouseUp.
    if (event->buttons() != Qt::NoButton)
        return;
    m_PressedOnSurface = false;
    // The release that ends a double click does not click again.
    if (!m_ClickTaken && rect().contains(event->position().toPoint()))
        Q_EMIT Click();
    m_ClickTaken = false;
}

// Qt delivers this in place of the second press, so a double click raises MouseDown, MouseUp,
// Click, DblClick and MouseUp, in that order.
void xp_canvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!onOwnSurface(event->position())) {
        event->ignore();
        return;
    }
    m_PressedOnSurface = true;
    m_ClickTaken = true;
    Q_EMIT DblClick();
}

std::optional<int> xp_canvas::directionCodeOf(const QObject* piece) const
{
    if (piece == picleft)
        return 0;
    if (piece == picright)
        return 1;
    if (piece == picbottom)
        return 3;
    for (int index = 0; index < int(m_imgresize.size()); ++index) {
        // Slots 0, 1 and 3 have no handle, so a handle's index cannot clash with the strip codes
        // above. The null test keeps an empty slot from matching a null piece.
        if (m_imgresize[index] && m_imgresize[index] == piece)
            return index;
    }
    return std::nullopt;
}

// Watches two kinds of object. The window's events are only observed and go on to it, while mouse
// events of the pieces end here. If a handle's press were let through, Qt would offer it to the
// title strip behind, and a resize would also start a move.
bool xp_canvas::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == m_WatchedWindow) {
        if (type == QEvent::WindowStateChange)
            UserControl_Resize();
        else if (type == QEvent::Resize &&
                 m_imgresize[6]->geometry() != FrameGeometry::handle6(m_WatchedWindow->width()))
            // A restore reports the new state before the window has its restored size; the
            // top-right handle is placed from that size, so place it again once it holds.
            UserControl_Resize();
        return engine::PersistentSurface::eventFilter(watched, event);
    }
    // These types guarantee that the cast below is valid. Everything else, painting included, has
    // to go on to the piece.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove)
        return engine::PersistentSurface::eventFilter(watched, event);

    const auto* mouse = static_cast<QMouseEvent*>(event);
    // No handler looks at which button was used.
    if (watched == pictop || watched == lblcaption) {
        if (type == QEvent::MouseButtonPress)
            titleMouseDown(
                watched == pictop, mouse->globalPosition().toPoint(),
                static_cast<QWidget*>(watched)->mapTo(window(), mouse->position().toPoint()));
        else if (type == QEvent::MouseButtonDblClick)
            titleDblClick();
    } else if (const std::optional<int> code = directionCodeOf(watched)) {
        // The second press of a double click arrives as a double-click event, and its release
        // still calls borderMouseUp. Without a fresh press point, that drag would be measured from
        // the first press.
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
            borderMouseDown();
        else if (type == QEvent::MouseButtonRelease)
            borderMouseUp(*code);
    }
    // The pieces' input never reaches the frame's own surface events.
    return true;
}

void xp_canvas::titleMouseDown(bool yieldAfterwards, QPoint pressGlobal, QPoint pressInWindow)
{
    // Without a parent the state is empty and does not equal Normal, so parentWindow() is not null
    // when the move starts.
    if (parentState() == engine::Form::Normal)
        engine::SystemMove::start(parentWindow(), pressGlobal, pressInWindow);
    // Handlers run in here and can change the window's state, so nothing read before this call may
    // be relied on after it. A press on the caption label does not yield.
    if (yieldAfterwards)
        QCoreApplication::processEvents();
}

void xp_canvas::titleDblClick()
{
    if (m_Fixed)
        return;
    QWidget* parent = parentWindow();
    if (!parent)
        return;
    // Every state but normal, full screen and minimised included, goes back to normal. The
    // resulting state change reaches eventFilter, which lays the frame out again.
    if (parentState() == engine::Form::Normal)
        parent->setWindowState(Qt::WindowMaximized);
    else
        parent->setWindowState(Qt::WindowNoState);
}

void xp_canvas::borderMouseDown()
{
    if (m_Fixed)
        return;
    // The window keeps its size during the drag, since moves over the pieces do nothing. Only this
    // point and the release point count, both read from the cursor's position.
    m_PressPoint = engine::GetCursorPos();
}

void xp_canvas::borderMouseUp(int directionCode)
{
    if (m_Fixed)
        return;
    m_ReleasePoint = engine::GetCursorPos();
    DragResize(parentWindow(), m_PressPoint, m_ReleasePoint, directionCode);
}

// Applies a finished drag to the window in a single move. A window that is not an engine::Form, or
// a null one, is left alone.
void xp_canvas::DragResize(QWidget* window, QPoint pressPoint, QPoint releasePoint, int direction)
{
    auto* form = qobject_cast<engine::Form*>(window);
    if (!form)
        return;
    // Pixels become twips, the unit the form's place and size are in. At 15 twips to the pixel,
    // pulling the right strip 20 pixels outwards gives dX 300, and code 1 adds that to the width.
    const double dX = engine::twipsPerPixelX() * double(releasePoint.x() - pressPoint.x());
    const double dY = engine::twipsPerPixelY() * double(releasePoint.y() - pressPoint.y());
    const TwipsRect before{float(form->Left()), float(form->Top()), float(form->Width()),
                           float(form->Height())};
    const std::optional<TwipsRect> after = DirectionCodes::apply(direction, before, dX, dY);
    if (!after)
        return;
    // The window system refuses the move for a negative size and outside the normal state.
    if (after->Width < 0 || after->Height < 0 || form->WindowState() != engine::Form::Normal)
        return;
    form->Move(float(after->Left), after->Top, after->Width, after->Height);
}
