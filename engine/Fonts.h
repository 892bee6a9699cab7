#pragma once

#include <QFont>

namespace engine {

// The designs name Windows fonts that Linux rarely has; map each to the closest free family
// that the bootstrap installs. Call once after the application object exists.
void installFontSubstitutes();

// The font to draw and measure with for a font of the designs: the same font, except that a
// family of the designs that is not installed is replaced by its substitute here instead of
// by Qt. Qt reaches a substitute only after asking fontconfig for every fallback of the
// missing name, and then for the substitute's own fallbacks as well; a font that names the
// installed family is loaded without either. The glyphs drawn are the same.
QFont installedFont(const QFont& font);

} // namespace engine
