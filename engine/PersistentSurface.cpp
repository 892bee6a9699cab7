/*
 * Cls and PaintPicture first fit the buffer to the widget, then draw into it and schedule a
 * repaint; paintEvent copies the exposed part of the buffer to the screen.
 */
#include "engine/PersistentSurface.h"

#include "engine/Regions.h"

#include <QPaintEvent>
#include <QPainter>

namespace engine {

PersistentSurface::PersistentSurface(QWidget* parent)
    : QWidget(parent)
{
    // paintEvent covers its area from the image, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    fitImageToSize();
}

void PersistentSurface::setBackColor(const QColor& colour)
{
    m_Buffer.setBackColor(colour);
}

void PersistentSurface::Cls()
{
    fitImageToSize();
    m_Buffer.Cls();
    update();
}

void PersistentSurface::PaintPicture(const QImage& picture, const QRectF& destination,
                                     const QRectF& source)
{
    // A hidden widget gets its resize event only when shown; drawing must already fit its size.
    fitImageToSize();
    m_Buffer.PaintPicture(picture, destination, source);
    // toAlignedRect rounds outward: a destination from x 1.5 to 3.5 repaints columns 1 to 3.
    update(destination.toAlignedRect());
}

QColor PersistentSurface::pixel(QPoint point) const
{
    if (!image().rect().contains(point))
        return {};
    return image().pixelColor(point);
}

void PersistentSurface::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    ClipToWindowRgn(painter, *this);
    // One rectangle serves as target and source, as image and widget share coordinates.
    painter.drawImage(event->rect(), image(), event->rect());
}

void PersistentSurface::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitImageToSize();
}

void PersistentSurface::fitImageToSize()
{
    m_Buffer.resize(size());
}

} // namespace engine
