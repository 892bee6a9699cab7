#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>

namespace engine {

// A window's own drawing surface: an off-screen image that keeps what is painted on it. The
// window shows it beneath its child widgets; GetPixel reads it back.
class FormSurface
{
public:
    FormSurface() = default;

    void setBackColor(const QColor& colour) { m_BackColor = colour; }
    QColor BackColor() const { return m_BackColor; }

    // Follows the window's size, keeping what was drawn where it still fits.
    void resize(QSize size);

    void Cls();
    // Nearest-pixel stretch of the source rectangle onto the destination rectangle.
    void PaintPicture(const QImage& picture, const QRectF& destination, const QRectF& source);

    const QImage& image() const { return m_Image; }

private:
    QImage m_Image;
    QColor m_BackColor = Qt::white;
};

} // namespace engine
