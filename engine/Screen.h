#pragma once

#include <QSizeF>

// Screen metrics in the units the windows are designed in: twips, 1/1440 inch.
namespace engine {

// 1440 divided by the primary screen's logical DPI: 15 at 96 dpi.
double twipsPerPixelX();
double twipsPerPixelY();

// The whole primary screen, in twips.
QSizeF screenSizeTwips();

int twipsToPixelsX(double twips);
int twipsToPixelsY(double twips);

} // namespace engine
