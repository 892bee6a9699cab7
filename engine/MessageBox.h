#pragma once

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

namespace engine {

// A modal error message with one OK button.
void ShowError(QWidget* parent, const QString& text);
// A modal message with one OK button that tells what happened, where nothing failed.
void ShowNotice(QWidget* parent, const QString& text);

// Tests receive the messages through this seam instead of a dialog.
void setErrorSink(std::function<void(const QString& text)> sink);

// Sets a message box's text, with every path too wide for the box shortened in its middle.
void setMessageText(QMessageBox& box, const QString& text);

// The widest line of a message box's text, in pixels; wider lines wrap or are shortened.
constexpr int kMessageLineWidth = 460;

} // namespace engine
