#pragma once

#include <QtGlobal>

class QPainter;
class QRegion;
class QWidget;

// The window system's region and pixel functions, by their names, over QRegion and our own
// drawing surfaces. Coordinates are the window's pixels, origin at its inner top-left corner.
namespace engine {

// A region handle: owned by whoever created it until it is deleted or given to a window.
using HRGN = QRegion*;

// A colour with red in the low byte, then green, then blue.
using COLORREF = quint32;
constexpr COLORREF RGB(int red, int green, int blue)
{
    return COLORREF(red & 0xFF) | COLORREF(green & 0xFF) << 8 | COLORREF(blue & 0xFF) << 16;
}
// What GetPixel answers for a point it cannot read; no colour has this value.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// CombineRgn modes.
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

// CombineRgn results.
constexpr int RGN_ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// Right and bottom are exclusive.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
// Replaces dest by the combination of the two sources; dest may be one of them.
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);
bool DeleteObject(HRGN region);
// Clips the window to the region (a null region removes the clipping). On success the window
// owns the region and the handle is gone; on failure (0) the caller still owns it.
int SetWindowRgn(QWidget* window, HRGN region, bool redraw);

// The colour last drawn at a point of the window's own drawing surface (an engine::Form's or a
// PersistentSurface's), not what child widgets show there; CLR_INVALID where there is none.
COLORREF GetPixel(const QWidget* window, int x, int y);

// Whether the window system cuts a window to its region. Where it does not (Wayland, where a
// region limits only the input), windows are translucent instead and leave the pixels outside
// their region unpainted, so those pixels are transparent.
bool HasShapedWindows();
// Where windows are not shaped, keeps the painter of a widget inside its window's region.
void ClipToWindowRgn(QPainter& painter, const QWidget& widget);

} // namespace engine
