#pragma once

namespace engine {

// The designs name Windows fonts that Linux rarely has; map each to the closest free family
// that the bootstrap installs. Call once after the application object exists.
void installFontSubstitutes();

} // namespace engine
