/*
 * Runs a skinned push button: mouse, keyboard, focus and timer events become signals and a choice
 * of strip cell. PaintFace composes that cell onto the persistent surface, and paintEvent only
 * adds the focus mark on top. Mouse events on the caption label come in through eventFilter and
 * join the surface's own in press, moveInside and release. A running Timer1 doubles as the hover
 * flag, so enter, move, leave and the poll agree on whether MouseOut is still due. RefreshFace
 * takes the look back to rest.
 */
#include "controls/buttons/xpcmdbutton.h"

#include "controls/buttons/ButtonAccessibility.h"
#include "controls/buttons/CaptionLabel.h"
#include "controls/buttons/CommandButtonRules.h"
#include "controls/buttons/HoverBounds.h"
#include "controls/buttons/NinePieceLayout.h"
#include "engine/Assets.h"
#include "engine/Cursor.h"
#include "engine/InputCodes.h"
#include "engine/PropertyBag.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QTimer>

#include <cmath>

namespace {

const QColor kEnabledCaption(0, 0, 0);
const QColor kDisabledCaption(161, 161, 146);

bool insideWidget(QPointF point, QSize size)
{
    // Half-open bounds: in a width of 113, x = 112.9 is inside and x = 113 is not.
    return point.x() >= 0 && point.y() >= 0 && point.x() < size.width() &&
           point.y() < size.height();
}

} // namespace

xpcmdbutton::xpcmdbutton(QWidget* parent)
    : engine::PersistentSurface(parent)
{
    installButtonAccessibility();
    setBackColor(palette().color(QPalette::Base));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);

    pc.setPicture(engine::loadAsset(QStringLiteral("xpcmdbutton.bmp")));
    pc.setRows(1);
    pc.setCols(5);

    lbl = new CaptionLabel(QStringLiteral("xpcmdbutton"), this);
    lbl->setObjectName(QStringLiteral("lbl"));
    lbl->setMouseTracking(true);
    // The label covers part of the face and receives the mouse there, so its events have to be
    // routed back to the button.
    lbl->installEventFilter(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, &xpcmdbutton::Timer1_Timer);

    m_AccessKey = new QShortcut(this);
    m_AccessKey->setContext(Qt::WindowShortcut);
    // The access key emits Click directly, without a pressed look or any mouse or key signal.
    connect(m_AccessKey, &QShortcut::activated, this, &xpcmdbutton::Click);
    updateAccessKey();

    resize(113, 77);
    // A hidden widget gets its resize event only once it is shown, so the face and the caption are
    // laid out here by hand.
    RefreshFace();
    centreCaption();
}

bool xpcmdbutton::Enabled() const
{
    // Asks relative to the parent, so a disabled parent does not count and WriteProperties saves
    // the button's own flag.
    return isEnabledTo(parentWidget());
}

void xpcmdbutton::setEnabled(bool enabled)
{
    // The base class comes first because RefreshFace and the caption colour below read the new
    // flag through Enabled().
    QWidget::setEnabled(enabled);
    Q_EMIT PropertyChanged(QStringLiteral("Enabled"));
    RefreshFace();
    lbl->setForeColor(Enabled() ? kEnabledCaption : kDisabledCaption);
}

void xpcmdbutton::setState(int state)
{
    m_State = state;
    Q_EMIT PropertyChanged(QStringLiteral("State"));
    RefreshFace();
}

QString xpcmdbutton::ShownCaption() const
{
    return lbl->text();
}

void xpcmdbutton::setCaption(const QString& caption)
{
    m_Caption = caption;
    // The stored caption is the key for the translation, and tr returns it unchanged when there is
    // none. m_Caption keeps the untranslated text, which is what WriteProperties saves.
    if (lbl->setText(tr(caption.toUtf8().constData()))) {
        updateAccessKey();
        resizeHandling();
    }
    Q_EMIT PropertyChanged(QStringLiteral("Caption"));
}

void xpcmdbutton::setFont(const QFont& font)
{
    m_Font = font;
    QWidget::setFont(font);
    // The label takes the font before resizeHandling reads the label's size to centre it.
    lbl->setFont(font);
    resizeHandling();
    Q_EMIT PropertyChanged(QStringLiteral("Font"));
}

void xpcmdbutton::InitProperties()
{
    setEnabled(true);
    // The default caption is the object name, so the host has to name the object before this call.
    setCaption(displayName());
    setFont(ambientFont());
}

void xpcmdbutton::ReadProperties(const engine::PropertyBag& bag)
{
    // Loading goes through the setters, so it emits PropertyChanged for each value. The defaults
    // match those in WriteProperties, and the two lists must stay alike.
    setState(bag.ReadProperty(QStringLiteral("State"), 0).toInt());
    setEnabled(
        engine::PropertyBag::toBool(bag.ReadProperty(QStringLiteral("Enabled"), true), true));
    // The font first, so that the caption is measured in it alone.
    const QFont ambient = ambientFont();
    setFont(
        engine::PropertyBag::toFont(bag.ReadProperty(QStringLiteral("Font"), ambient), ambient));
    setCaption(bag.ReadProperty(QStringLiteral("Caption"), displayName()).toString());
}

void xpcmdbutton::WriteProperties(engine::PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("State"), m_State, 0);
    bag.WriteProperty(QStringLiteral("Enabled"), Enabled(), true);
    bag.WriteProperty(QStringLiteral("Caption"), Caption(), displayName());
    bag.WriteProperty(QStringLiteral("Font"), m_Font, ambientFont());
}

void xpcmdbutton::PaintFace(short cell)
{
    // The corners keep their 3 pixels at any size and may overlap: at a width of 4 the right ones
    // start at x = 1 and cover part of the left ones, which were painted before them.
    for (const NinePieceLayout::Piece& piece : NinePieceLayout::pieces(width(), height())) {
        // Below 6 pixels the edges and the centre have no extent; nothing is drawn for them.
        if (piece.destination.width() <= 0 || piece.destination.height() <= 0)
            continue;
        PaintPicture(pc.GraphicCell(cell), piece.destination, piece.source);
    }
}

void xpcmdbutton::RefreshFace()
{
    // The previous rest cell is an input as well as the state, so the result is stored for the
    // next call.
    m_RestCell = CommandButtonRules::restCellFor(m_State, m_RestCell);
    PaintFace(CommandButtonRules::faceAtRest(Enabled(), m_RestCell));
}

QPoint xpcmdbutton::cursorPos() const
{
    return engine::GetCursorPos();
}

void xpcmdbutton::Timer1_Timer()
{
    const QPoint cursor = engine::ScreenToClient(this, cursorPos());
    if (HoverBounds::contains(cursor.x(), cursor.y(), width(), height()))
        return;
    endHover();
}

void xpcmdbutton::endHover()
{
    // The timer stops before the signal goes out, so a leave event that arrives while a MouseOut
    // handler runs finds no hover and does not send a second MouseOut.
    Timer1->stop();
    Q_EMIT MouseOut();
    RefreshFace();
}

void xpcmdbutton::enterEvent(QEnterEvent* event)
{
    engine::PersistentSurface::enterEvent(event);
    // Qt holds back mouse and key events from a disabled widget but still delivers enter events,
    // so this one needs its own test. isEnabled() also counts disabled ancestors, which Enabled()
    // ignores.
    if (!isEnabled())
        return;
    if (!Timer1->isActive())
        Timer1->start();
    const QPointF at = event->position();
    // The held buttons are read from the application's state, so a pointer that comes in with the
    // primary button down reports it.
    const short button = engine::MouseButtonCode(QGuiApplication::mouseButtons());
    const short shift = engine::ShiftCode(event->modifiers());
    // Over the caption a move reports where the caption stands, as the label's moves do.
    if (lbl->geometry().contains(at.toPoint()))
        moveInside(button, shift, static_cast<float>(m_CaptionPosition.x()),
                   static_cast<float>(m_CaptionPosition.y()));
    else if (HoverBounds::contains(at.x(), at.y(), width(), height()))
        moveInside(button, shift, static_cast<float>(at.x()), static_cast<float>(at.y()));
}

void xpcmdbutton::leaveEvent(QEvent* event)
{
    engine::PersistentSurface::leaveEvent(event);
    // If the poll has already ended this hover, MouseOut has been sent and must not be repeated.
    if (Timer1->isActive())
        endHover();
}

void xpcmdbutton::showEvent(QShowEvent* event)
{
    engine::PersistentSurface::showEvent(event);
    RefreshFace();
}

void xpcmdbutton::resizeEvent(QResizeEvent* event)
{
    engine::PersistentSurface::resizeEvent(event);
    resizeHandling();
}

void xpcmdbutton::mousePressEvent(QMouseEvent* event)
{
    press(event, event->position());
}

void xpcmdbutton::mouseMoveEvent(QMouseEvent* event)
{
    if (!Timer1->isActive())
        Timer1->start();
    const QPointF at = event->position();
    // While a button pressed here is held, moves beyond the bounds still arrive; they do nothing.
    if (!HoverBounds::contains(at.x(), at.y(), width(), height()))
        return;
    moveInside(engine::MouseButtonCode(event->buttons()), engine::ShiftCode(event->modifiers()),
               static_cast<float>(at.x()), static_cast<float>(at.y()));
}

void xpcmdbutton::mouseReleaseEvent(QMouseEvent* event)
{
    // The event is already in the control's coordinates, so the reported and the tested position
    // are the same; for the label they differ.
    release(event, event->position(), event->position());
}

void xpcmdbutton::keyPressEvent(QKeyEvent* event)
{
    short keyCode = engine::KeyCodeFor(event->key());
    short shift = engine::ShiftCode(event->modifiers());
    Q_EMIT KeyDown(keyCode, shift);
    if (!event->text().isEmpty()) {
        // Only the first UTF-16 unit of the text is reported: "a" gives 97.
        short keyAscii = static_cast<short>(event->text().at(0).unicode());
        Q_EMIT KeyPress(keyAscii);
    }
    event->accept();
    // KeyDown and KeyPress have gone out by now, also for repeats and modified keys. The action is
    // stricter: without the repeat test a held Return would click again and again. It reads the
    // event, so a handler that changes KeyCode does not alter it.
    if (!isEnabled() || event->modifiers() != Qt::NoModifier || event->isAutoRepeat())
        return;
    if (event->key() == Qt::Key_Space) {
        m_SpacePressed = true;
        PaintFace(CommandButtonRules::Pressed);
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT Click();
    }
}

void xpcmdbutton::keyReleaseEvent(QKeyEvent* event)
{
    // Key repeat sends releases too; without this test a held space would click before it is let
    // go.
    if (event->isAutoRepeat())
        return;
    short keyCode = engine::KeyCodeFor(event->key());
    short shift = engine::ShiftCode(event->modifiers());
    Q_EMIT KeyUp(keyCode, shift);
    event->accept();
    // The flag ties the release to a press seen here, so a space pressed in another widget and
    // released over this one does not click. The look is restored before Click, so the face is not
    // left pressed while a handler runs.
    if (event->key() == Qt::Key_Space && m_SpacePressed) {
        m_SpacePressed = false;
        // Back to the look it had: hovered while the pointer is over it.
        if (Timer1->isActive())
            PaintFace(CommandButtonRules::cellForMove(0));
        else
            RefreshFace();
        Q_EMIT Click();
    }
}

void xpcmdbutton::focusInEvent(QFocusEvent* event)
{
    engine::PersistentSurface::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    m_FocusMarked = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
    update();
}

void xpcmdbutton::focusOutEvent(QFocusEvent* event)
{
    engine::PersistentSurface::focusOutEvent(event);
    // A window that loses the activation keeps its focus widget, and its mark.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    m_FocusMarked = false;
    // The focus has moved on with the space key still down, so its release will go elsewhere. The
    // press is dropped without a Click.
    if (m_SpacePressed) {
        m_SpacePressed = false;
        RefreshFace();
    }
    update();
}

void xpcmdbutton::paintEvent(QPaintEvent* event)
{
    engine::PersistentSurface::paintEvent(event);
    if (!m_FocusMarked || !hasFocus())
        return;
    // The mark goes onto the widget and not onto the persistent surface, so a later repaint
    // without it needs no erasing.
    QPainter painter(this);
    QPen dotted(Qt::black, 1, Qt::DotLine);
    painter.setPen(dotted);
    // A one-pixel pen draws one pixel past the rectangle's width and height. At 113 × 77 the
    // rectangle is 106 × 70 from (3, 3), so the mark covers x 3 to 109 and y 3 to 73, just inside
    // the 3-pixel border.
    painter.drawRect(rect().adjusted(3, 3, -4, -4));
}

bool xpcmdbutton::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees the label's events before the label itself would drop them while
    // disabled, so it must drop them too.
    if (watched != lbl || !lbl->isEnabled())
        return engine::PersistentSurface::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // The second press of a double click counts as a press, so two quick clicks on the caption
    // give two Clicks.
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        press(mouse, mouse->position());
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!Timer1->isActive())
            Timer1->start();
        const short button = engine::MouseButtonCode(mouse->buttons());
        const short shift = engine::ShiftCode(mouse->modifiers());
        if (insideWidget(mouse->position(), lbl->size())) {
            // Over the caption the move reports where the caption stands, not the cursor.
            moveInside(button, shift, static_cast<float>(m_CaptionPosition.x()),
                       static_cast<float>(m_CaptionPosition.y()));
        } else {
            // The label keeps the mouse while a button pressed on it is held; beyond the
            // label the move is the surface's.
            const QPointF at = mouse->position() + lbl->pos();
            if (HoverBounds::contains(at.x(), at.y(), width(), height()))
                moveInside(button, shift, static_cast<float>(at.x()), static_cast<float>(at.y()));
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // MouseUp reports the label's own coordinates, while the click test needs the control's.
        // With the label at (40, 30), a release at (5, 5) is reported as such and tested at (45,
        // 35).
        release(mouse, mouse->position(), mouse->position() + lbl->pos());
        return true;
    }
    default:
        return engine::PersistentSurface::eventFilter(watched, event);
    }
}

void xpcmdbutton::resizeHandling()
{
    RefreshFace();
    centreCaption();
}

void xpcmdbutton::centreCaption()
{
    // The unrounded place is kept because moves over the caption report it. The floor below
    // matters when it is negative: −0.5 goes to −1, where a plain cast would give 0.
    m_CaptionPosition = CommandButtonRules::captionPosition(size(), lbl->size());
    // A half-pixel place goes up and to the left on the pixel grid.
    lbl->move(static_cast<int>(std::floor(m_CaptionPosition.x())),
              static_cast<int>(std::floor(m_CaptionPosition.y())));
}

void xpcmdbutton::updateAccessKey()
{
    // Taken from the translated caption, so the key follows the language: "E&xit" gives Alt+X. A
    // caption without a mnemonic gives an empty sequence, and the shortcut is switched off.
    const QKeySequence key = QKeySequence::mnemonic(ShownCaption());
    m_AccessKey->setKey(key);
    m_AccessKey->setEnabled(!key.isEmpty());
}

QString xpcmdbutton::displayName() const
{
    return objectName();
}

QFont xpcmdbutton::ambientFont() const
{
    // The button's own font is no use as the default, since setFont may already have replaced it.
    return parentWidget() ? parentWidget()->font() : QApplication::font();
}

void xpcmdbutton::press(QMouseEvent* event, QPointF position)
{
    short button = engine::MouseButtonCode(event->button());
    short shift = engine::ShiftCode(event->modifiers());
    float x = static_cast<float>(position.x());
    float y = static_cast<float>(position.y());
    // Any mouse button gives the pressed look, but only the left one arms a click.
    if (event->button() == Qt::LeftButton)
        m_PrimaryPressed = true;
    Q_EMIT MouseDown(button, shift, x, y);
    PaintFace(CommandButtonRules::Pressed);
}

void xpcmdbutton::moveInside(short button, short shift, float x, float y)
{
    // The handler receives references to these parameters, so the signal must come before the cell
    // is chosen: a Button changed from 0 to 1 is what cellForMove then sees.
    Q_EMIT MouseMove(button, shift, x, y);
    PaintFace(CommandButtonRules::cellForMove(button));
}

void xpcmdbutton::release(QMouseEvent* event, QPointF position, QPointF positionInControl)
{
    short button = engine::MouseButtonCode(event->button());
    short shift = engine::ShiftCode(event->modifiers());
    float x = static_cast<float>(position.x());
    float y = static_cast<float>(position.y());
    Q_EMIT MouseUp(button, shift, x, y);
    RefreshFace();
    if (event->button() != Qt::LeftButton || !m_PrimaryPressed)
        return;
    // Cleared before the position is tested, so a release outside the button also uses up the
    // press.
    m_PrimaryPressed = false;
    // A click is a primary press and release both on the button, as for any push button.
    if (insideWidget(positionInControl, size()))
        Q_EMIT Click();
}
