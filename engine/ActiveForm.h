#pragma once

class QWidget;

namespace engine {

// The application's active window, or nullptr when the window system reports none (the
// query failed: another application is in front, or nothing was ever activated). A window
// that one of ours owns without blocking it (a tool window, say) counts as its owner. An open
// modal dialog is the active window itself: the window it blocks is not active, as a native
// frame shows it.
QWidget* ActiveForm();

} // namespace engine
