#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace engine {

// A modal prompt for one line of text. Returns the text entered, or "" when cancelled.
QString InputBox(QWidget* parent, const QString& prompt, const QString& title,
                 const QString& defaultText);

// Tests answer the input box through this seam: it receives prompt, title and default text.
using InputBoxAnswerer =
    std::function<QString(const QString& prompt, const QString& title, const QString& defaultText)>;
void setInputBoxAnswerer(InputBoxAnswerer answerer);

} // namespace engine
