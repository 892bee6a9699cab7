#pragma once

class QWidget;

namespace engine {

// The application's active window, or nullptr when the window system reports none (the
// query failed: another application is in front, or nothing was ever activated).
QWidget* ActiveForm();

} // namespace engine
