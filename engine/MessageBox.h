#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace engine {

// A modal error message with one OK button.
void ShowError(QWidget* parent, const QString& text);

// Tests receive the messages through this seam instead of a dialog.
void setErrorSink(std::function<void(const QString& text)> sink);

} // namespace engine
