#pragma once

#include <QString>

#include <functional>

class QLineEdit;
class QWidget;

namespace engine {

// A modal prompt for one line of text. Returns the text entered, or "" when cancelled.
QString InputBox(QWidget* parent, const QString& prompt, const QString& title,
                 const QString& defaultText);

// The width the input box gives its text field: the whole text with a little room, at least
// 200 pixels, at most four fifths of the screen's width.
int inputBoxTextWidth(const QLineEdit& edit, const QWidget* parent);

// Tests answer the input box through this seam: it receives prompt, title and default text.
using InputBoxAnswerer =
    std::function<QString(const QString& prompt, const QString& title, const QString& defaultText)>;
void setInputBoxAnswerer(InputBoxAnswerer answerer);

} // namespace engine
