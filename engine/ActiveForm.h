#pragma once

class QWidget;

namespace engine {

// The application's active window, or nullptr when the window system reports none (the
// query failed: another application is in front, or nothing was ever activated). A dialog or
// other window that one of ours owns counts as its owner: while the user answers a file
// dialog, the window that opened it is still the active one.
QWidget* ActiveForm();

} // namespace engine
