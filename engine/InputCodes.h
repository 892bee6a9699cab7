#pragma once

#include <Qt>

namespace engine {

// The numeric codes that control events carry for mouse buttons, modifier keys and keys.

// Mouse buttons: 1 primary, 2 secondary, 4 middle, or-ed together for the buttons held.
short MouseButtonCode(Qt::MouseButtons buttons);
// Modifier keys: 1 Shift, 2 Ctrl, 4 Alt, or-ed together.
short ShiftCode(Qt::KeyboardModifiers modifiers);
// The key code of a Qt key: letters and digits as their upper-case character codes, Enter 13,
// Escape 27, Space 32, the arrows 37 to 40, F1 from 112, and so on; 0 for keys without one.
short KeyCodeFor(int qtKey);

} // namespace engine
