/*
 * Runs a fixed-size title-bar button that keeps one ready picture, m_Face, and draws it on each
 * paint. The value picks the strip in RefreshFace, and showCell then takes a cell of that strip
 * for the current look. Enter and move events both go through hoverAt, which starts the poll,
 * emits MouseMove and shows the cell. The poll and the leave event both finish in endHover, and
 * the running timer tells them whether a hover is still open.
 */
#include "controls/buttons/xptopbuttons.h"

#include "controls/buttons/ButtonAccessibility.h"
#include "controls/buttons/HoverBounds.h"
#include "controls/buttons/TopButtonRules.h"
#include "engine/Assets.h"
#include "engine/Cursor.h"
#include "engine/InputCodes.h"
#include "engine/PropertyBag.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

xptopbuttons::xptopbuttons(QWidget* parent)
    : QWidget(parent)
{
    installButtonAccessibility();
    // This promises Qt that paintEvent fills the whole widget, so the background is not cleared
    // first. A picture smaller than the button would leave old pixels showing.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);

    // The order must follow TopButtonRules::Strip, because the strip number is used as the index
    // into pc.
    const char* const strips[] = {"xptopbuttons_close.bmp", "xptopbuttons_maximise.bmp",
                                  "xptopbuttons_minimise.bmp", "xptopbuttons_restore.bmp"};
    for (std::size_t kind = 0; kind < pc.size(); ++kind) {
        pc[kind].setPicture(engine::loadAsset(QString::fromLatin1(strips[kind])));
        pc[kind].setRows(1);
        pc[kind].setCols(4);
    }

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, &xptopbuttons::Timer1_Timer);
    // The poll starts without a hover, so a button created away from the cursor sends one MouseOut
    // at its first tick.
    Timer1->start();

    RefreshFace();
    showCell(TopButtonRules::Normal);
    // A host's request for any other size gives way to the button's own.
    setFixedSize(kSize, kSize);
}

bool xptopbuttons::Enabled() const
{
    return isEnabledTo(parentWidget());
}

void xptopbuttons::setEnabled(bool enabled)
{
    QWidget::setEnabled(enabled);
    showCell(TopButtonRules::cellAtRest(Enabled()));
}

void xptopbuttons::setValue(int value)
{
    // The value is stored as given, even outside 0 to 3: a 7 set after a 2 is reported and saved
    // as 7 while strip 2 stays in use.
    m_Value = value;
    Q_EMIT PropertyChanged(QStringLiteral("Value"));
    RefreshFace();
}

void xptopbuttons::InitProperties()
{
    setValue(0);
    setEnabled(true);
}

void xptopbuttons::ReadProperties(const engine::PropertyBag& bag)
{
    // Stored straight into the field: the strip follows at the next RefreshFace (when shown).
    m_Value = bag.ReadProperty(QStringLiteral("Value"), 0).toInt();
    // The cell shown by this call still comes from the old strip.
    setEnabled(
        engine::PropertyBag::toBool(bag.ReadProperty(QStringLiteral("Enabled"), true), true));
}

void xptopbuttons::WriteProperties(engine::PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("Value"), m_Value, 0);
    bag.WriteProperty(QStringLiteral("Enabled"), Enabled(), true);
}

QPoint xptopbuttons::cursorPos() const
{
    return engine::GetCursorPos();
}

void xptopbuttons::Timer1_Timer()
{
    const QPoint cursor = engine::ScreenToClient(this, cursorPos());
    if (HoverBounds::contains(cursor.x(), cursor.y(), width(), height()))
        return;
    endHover();
}

void xptopbuttons::endHover()
{
    // Stopped before the signal, so a leave event during a MouseOut handler does not end the same
    // hover twice.
    Timer1->stop();
    Q_EMIT MouseOut();
    // A disabled button keeps its disabled cell when the pointer goes.
    if (Enabled())
        showCell(TopButtonRules::Normal);
}

void xptopbuttons::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    // Enter events reach disabled widgets too, unlike mouse moves, so the test is needed here and
    // not in mouseMoveEvent.
    if (isEnabled())
        hoverAt(event->position(), QGuiApplication::mouseButtons(), event->modifiers());
}

void xptopbuttons::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (Timer1->isActive())
        endHover();
}

void xptopbuttons::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_Face);
}

void xptopbuttons::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    RefreshFace();
}

void xptopbuttons::mousePressEvent(QMouseEvent* event)
{
    // The pressed cell is shown before MouseDown, so a handler already finds it in face().
    showCell(TopButtonRules::Pressed);
    if (event->button() == Qt::LeftButton)
        m_PrimaryPressed = true;
    short button = engine::MouseButtonCode(event->button());
    short shift = engine::ShiftCode(event->modifiers());
    float x = static_cast<float>(event->position().x());
    float y = static_cast<float>(event->position().y());
    Q_EMIT MouseDown(button, shift, x, y);
}

void xptopbuttons::mouseDoubleClickEvent(QMouseEvent*)
{
    // The second press of a double click is neither a press nor part of a click.
}

void xptopbuttons::mouseMoveEvent(QMouseEvent* event)
{
    hoverAt(event->position(), event->buttons(), event->modifiers());
}

void xptopbuttons::hoverAt(QPointF at, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    if (!Timer1->isActive())
        Timer1->start();
    if (!HoverBounds::contains(at.x(), at.y(), width(), height()))
        return;
    short button = engine::MouseButtonCode(buttons);
    short shift = engine::ShiftCode(modifiers);
    float x = static_cast<float>(at.x());
    float y = static_cast<float>(at.y());
    // The signal comes first because its handler may change button, and the cell follows the
    // changed value.
    Q_EMIT MouseMove(button, shift, x, y);
    showCell(TopButtonRules::cellForMove(button));
}

void xptopbuttons::mouseReleaseEvent(QMouseEvent* event)
{
    showCell(TopButtonRules::Normal);
    short button = engine::MouseButtonCode(event->button());
    short shift = engine::ShiftCode(event->modifiers());
    float x = static_cast<float>(event->position().x());
    float y = static_cast<float>(event->position().y());
    Q_EMIT MouseUp(button, shift, x, y);
    // The second press of a double click does not set the flag, so its release sends MouseUp but
    // no Click.
    if (event->button() != Qt::LeftButton || !m_PrimaryPressed)
        return;
    // The press is used up even when the release lands outside. QRectF::contains counts the right
    // and bottom edges as inside, so the extra comparisons below shut out x = 21 or y = 21.
    m_PrimaryPressed = false;
    // A click is a primary press and release both on the button, as for any push button.
    if (QRectF(rect()).contains(event->position()) && event->position().x() < width() &&
        event->position().y() < height())
        Q_EMIT Click();
}

void xptopbuttons::RefreshFace()
{
    m_Strip = TopButtonRules::stripFor(m_Value, m_Strip);
    showCell(TopButtonRules::cellAtRest(Enabled()));
}

void xptopbuttons::showCell(short cell)
{
    // m_Strip starts at 0 and changes only through stripFor, which returns 0 to 3 or the strip
    // passed in, so the index stays within the four pictures.
    m_Face = pc[static_cast<std::size_t>(m_Strip)].GraphicCell(cell);
    update();
}
