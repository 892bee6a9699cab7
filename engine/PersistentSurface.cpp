#include "engine/PersistentSurface.h"

#include <QPaintEvent>
#include <QPainter>

namespace engine {

PersistentSurface::PersistentSurface(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    fitImageToSize();
}

void PersistentSurface::setBackColor(const QColor& colour)
{
    m_BackColor = colour;
}

void PersistentSurface::Cls()
{
    m_Image.fill(m_BackColor);
    update();
}

void PersistentSurface::PaintPicture(const QImage& picture, const QRectF& destination,
                                     const QRectF& source)
{
    // A hidden widget gets its resize event only when shown; drawing must already fit its size.
    fitImageToSize();
    if (picture.isNull() || m_Image.isNull())
        return;
    QPainter painter(&m_Image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(destination, picture, source);
    update(destination.toAlignedRect());
}

QColor PersistentSurface::pixel(QPoint point) const
{
    if (!m_Image.rect().contains(point))
        return {};
    return m_Image.pixelColor(point);
}

void PersistentSurface::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.drawImage(event->rect(), m_Image, event->rect());
}

void PersistentSurface::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitImageToSize();
}

void PersistentSurface::fitImageToSize()
{
    const QSize wanted = size().expandedTo(QSize(1, 1));
    if (m_Image.size() == wanted)
        return;
    QImage grown(wanted, QImage::Format_RGB32);
    grown.fill(m_BackColor);
    if (!m_Image.isNull()) {
        QPainter painter(&grown);
        painter.drawImage(0, 0, m_Image);
    }
    m_Image = grown;
}

} // namespace engine
