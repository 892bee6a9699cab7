/*
 * Maps region handles onto heap-allocated QRegion objects, and pixel reads onto the image that a
 * form or persistent surface draws into. A handle must end in exactly one of DeleteObject() or a
 * successful SetWindowRgn(), since both free it. Where the platform does not cut windows to their
 * mask, ClipToWindowRgn() confines a widget's painting to the mask that SetWindowRgn() left on the
 * window.
 */
#include "engine/Regions.h"

#include "engine/Form.h"
#include "engine/PersistentSurface.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRegion>

namespace engine {

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    // QRect counts its bottom-right point as inside, hence the minus one: 0, 0, 10, 10 covers
    // pixels 0 to 9 each way.
    return new QRegion(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode)
{
    // Only RGN_COPY may come without src2. A call that ends in RGN_ERROR leaves dest as it was.
    if (!dest || !src1 || (mode != RGN_COPY && !src2))
        return RGN_ERROR;
    switch (mode) {
    case RGN_AND:
        *dest = *src1 & *src2;
        break;
    case RGN_OR:
        *dest = *src1 | *src2;
        break;
    case RGN_XOR:
        *dest = *src1 ^ *src2;
        break;
    case RGN_DIFF:
        *dest = *src1 - *src2;
        break;
    case RGN_COPY:
        *dest = *src1;
        break;
    default:
        return RGN_ERROR;
    }
    if (dest->isEmpty())
        return NULLREGION;
    return dest->rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool DeleteObject(HRGN region)
{
    if (!region)
        return false;
    delete region;
    return true;
}

int SetWindowRgn(QWidget* window, HRGN region, bool redraw)
{
    if (!window)
        return 0;
    if (region) {
        // The widget keeps its own copy of the mask, so the handle can be freed right after.
        window->setMask(*region);
        delete region;
    } else {
        window->clearMask();
    }
    // The whole window is drawn again, children included: pixels that the new region lets
    // through were left undrawn while the old one cut them away.
    if (redraw) {
        window->update();
        for (QWidget* child : window->findChildren<QWidget*>())
            child->update();
    }
    return 1;
}

COLORREF GetPixel(const QWidget* window, int x, int y)
{
    const QImage* surface = nullptr;
    if (const auto* form = qobject_cast<const Form*>(window))
        surface = &form->surface().image();
    else if (const auto* persistent = qobject_cast<const PersistentSurface*>(window))
        surface = &persistent->image();
    if (!surface || !surface->valid(x, y))
        return CLR_INVALID;
    const QRgb colour = surface->pixel(x, y);
    return RGB(qRed(colour), qGreen(colour), qBlue(colour));
}

bool HasShapedWindows()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void ClipToWindowRgn(QPainter& painter, const QWidget& widget)
{
    if (HasShapedWindows())
        return;
    const QWidget* window = widget.window();
    const QRegion outline = window->mask();
    // An empty mask means that no region is set, and painting stays unclipped. The mask is in
    // window coordinates, so for a widget at (20, 30) it is shifted by (-20, -30) into the
    // widget's own.
    if (!outline.isEmpty())
        painter.setClipRegion(outline.translated(-widget.mapTo(window, QPoint(0, 0))),
                              Qt::IntersectClip);
}

} // namespace engine
