/*
 * Holds the image a window paints from, replacing it when the size changes and drawing pictures
 * into it.
 */
#include "engine/FormSurface.h"

#include <QPainter>

namespace engine {

void FormSurface::resize(QSize size)
{
    // At least one pixel each way keeps the image from being null: 0 by 40 becomes 1 by 40.
    const QSize wanted = size.expandedTo(QSize(1, 1));
    if (m_Image.size() == wanted)
        return;
    // Growing from 100 to 120 columns keeps the old 100 at the left and fills 20 with the back
    // colour; what shrinking cuts off is lost.
    QImage grown(wanted, QImage::Format_RGB32);
    grown.fill(m_BackColor);
    if (!m_Image.isNull()) {
        QPainter painter(&grown);
        painter.drawImage(0, 0, m_Image);
    }
    m_Image = grown;
}

void FormSurface::Cls()
{
    m_Image.fill(m_BackColor);
}

void FormSurface::PaintPicture(const QImage& picture, const QRectF& destination,
                               const QRectF& source)
{
    if (picture.isNull() || m_Image.isNull())
        return;
    QPainter painter(&m_Image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Source mode replaces the pixels instead of blending the picture over them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(destination, picture, source);
}

} // namespace engine
