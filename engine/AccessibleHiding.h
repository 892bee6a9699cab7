#pragma once

class QWidget;

namespace engine {

// Keeps a widget out of what assistive technology sees: a top-level window is left out of the
// application's windows, a child out of its parent's children. For things no user can reach or
// that repeat what is already there, such as a hidden window that only carries menus, or a
// text's drawn shadow. Call before the widget is first shown.
void keepOutOfAccessibility(QWidget* widget);

} // namespace engine
