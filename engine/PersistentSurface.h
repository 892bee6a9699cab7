#pragma once

#include "engine/FormSurface.h"

#include <QColor>
#include <QImage>
#include <QWidget>

namespace engine {

// A drawing surface that keeps what is painted on it: drawing goes into an off-screen image,
// and a repaint only shows that image. The image follows the widget's size, keeping what was
// drawn where it still fits; new area shows the background colour.
class PersistentSurface : public QWidget
{
    Q_OBJECT

public:
    explicit PersistentSurface(QWidget* parent = nullptr);

    void setBackColor(const QColor& colour);
    QColor BackColor() const { return m_Buffer.BackColor(); }

    // Clears the whole surface to the background colour.
    void Cls();

    // Copies the source rectangle of the picture onto the destination rectangle of the
    // surface, scaled to the destination's size (nearest pixel, so pixel art stays crisp).
    void PaintPicture(const QImage& picture, const QRectF& destination, const QRectF& source);

    // What has been drawn, at one image pixel per widget pixel.
    const QImage& image() const { return m_Buffer.image(); }
    // The colour drawn at a point, or an invalid colour outside the surface.
    QColor pixel(QPoint point) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitImageToSize();

    FormSurface m_Buffer;
};

} // namespace engine
