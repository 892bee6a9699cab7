#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace engine {

// A modal question with one button per choice, titled like the program's other messages.
// Returns the index of the chosen button; closing the box picks defaultChoice.
int AskChoice(QWidget* parent, const QString& text, const QStringList& choices, int defaultChoice);

// Tests answer the question through this seam instead of a dialog.
void setChoiceAnswerer(
    std::function<int(const QString& text, const QStringList& choices)> answerer);

} // namespace engine
