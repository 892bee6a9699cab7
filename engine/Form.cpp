/*
 * Keeps a frameless window and its drawing surface at one size, and paints by copying the exposed
 * part of the surface through the window's region. Callers give and get places and sizes in twips,
 * while Qt holds them in pixels. The first show runs the load handler before the widget becomes
 * visible; later changes of size or state run the resize handler.
 */
#include "engine/Form.h"

#include "engine/ActivationReturn.h"
#include "engine/FormAccessibility.h"
#include "engine/Regions.h"
#include "engine/Screen.h"
#include "engine/X11WindowPlace.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

namespace engine {

Form::Form(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    // Where a region cannot shape the window, what lies outside it must be transparent.
    if (!HasShapedWindows())
        setAttribute(Qt::WA_TranslucentBackground);
    installFormAccessibility();
    new ActivationReturn(this);
    X11WindowPlace::install();
    // The colour comes before the resize, which fills the new image with it.
    m_Surface.setBackColor(palette().color(QPalette::Window));
    m_Surface.resize(size());
}

FormSurface& Form::surface()
{
    // A hidden window gets its resize event only when shown; drawing must fit its size now.
    m_Surface.resize(size());
    return m_Surface;
}

double Form::Left() const
{
    return frameGeometry().x() * twipsPerPixelX();
}

double Form::Top() const
{
    return frameGeometry().y() * twipsPerPixelY();
}

double Form::Width() const
{
    return frameGeometry().width() * twipsPerPixelX();
}

double Form::Height() const
{
    return frameGeometry().height() * twipsPerPixelY();
}

void Form::setLeft(double twips)
{
    // move() takes the frame's position, so the coordinate that stays is read from the frame too.
    move(twipsToPixelsX(twips), frameGeometry().y());
}

void Form::setTop(double twips)
{
    move(frameGeometry().x(), twipsToPixelsY(twips));
}

void Form::setWidth(double twips)
{
    resize(twipsToPixelsX(twips), height());
}

void Form::setHeight(double twips)
{
    resize(width(), twipsToPixelsY(twips));
}

void Form::Move(double left, double top, double width, double height)
{
    setGeometry(twipsToPixelsX(left), twipsToPixelsY(top), twipsToPixelsX(width),
                twipsToPixelsY(height));
}

int Form::WindowState() const
{
    const Qt::WindowStates states = windowState();
    // Qt can keep the maximized flag on a minimized window; testing this one first makes such a
    // window report 1, not 2.
    if (states & Qt::WindowMinimized)
        return Minimized;
    if (states & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return Maximized;
    return Normal;
}

void Form::setWindowState(int state)
{
    switch (state) {
    case Normal:
        // Without QWidget:: the call would come back to this function, as the Qt flag converts to
        // int.
        QWidget::setWindowState(Qt::WindowNoState);
        break;
    case Minimized:
        QWidget::setWindowState(Qt::WindowMinimized);
        break;
    case Maximized:
        QWidget::setWindowState(Qt::WindowMaximized);
        break;
    default:
        break;
    }
}

void Form::setVisible(bool visible)
{
    if (visible && !m_Loaded) {
        // Set before the handler runs, so that a Form_Load() which shows the window itself does
        // not start a second load.
        m_Loaded = true;
        Form_Load();
    }
    QWidget::setVisible(visible);
}

void Form::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The surface is resized first, so that Form_Resize() can draw on it at the new size.
    m_Surface.resize(size());
    Form_Resize();
}

void Form::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    ClipToWindowRgn(painter, *this);
    painter.drawImage(event->rect(), m_Surface.image(), event->rect());
}

void Form::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Minimizing, for one, may bring no resize event. A state change that also alters the size
    // runs the handler for each of the two events.
    if (event->type() == QEvent::WindowStateChange)
        Form_Resize();
}

} // namespace engine
