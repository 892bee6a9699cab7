/*
 * Converts between twips and pixels by the primary screen's logical DPI, asked for anew at each
 * call, so no scale is cached that could go stale. Horizontal and vertical scales are kept apart.
 */
#include "engine/Screen.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace engine {

namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr double kFallbackDpi = 96.0;

double logicalDpi(bool horizontal)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return kFallbackDpi;
    const double dpi = horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    return dpi > 0 ? dpi : kFallbackDpi;
}

} // namespace

double twipsPerPixelX()
{
    return kTwipsPerInch / logicalDpi(true);
}

double twipsPerPixelY()
{
    return kTwipsPerInch / logicalDpi(false);
}

QSizeF screenSizeTwips()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // A default QSizeF is invalid, with both sides -1 rather than 0.
    if (!screen)
        return {};
    const QSize pixels = screen->geometry().size();
    return {pixels.width() * twipsPerPixelX(), pixels.height() * twipsPerPixelY()};
}

int twipsToPixelsX(double twips)
{
    // Rounds to the nearest pixel: at 15 twips per pixel, 22 twips give 1 and 23 give 2.
    return static_cast<int>(std::lround(twips / twipsPerPixelX()));
}

int twipsToPixelsY(double twips)
{
    return static_cast<int>(std::lround(twips / twipsPerPixelY()));
}

} // namespace engine
