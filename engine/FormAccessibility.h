#pragma once

namespace engine {

// Assistive technology sees every Form as a top-level window (a frame, in AT-SPI's terms)
// named by its caption, rather than as an anonymous pane. Safe to call more than once.
void installFormAccessibility();

} // namespace engine
