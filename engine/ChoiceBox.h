#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

namespace engine {

// A modal question with one button per choice, titled like the program's other messages.
// While it is open, the program can turn it into a plain message with one OK button, when
// what it asks is no longer true.
class ChoiceBox
{
public:
    // Escape and closing the box answer escapeChoice, by default the default choice.
    ChoiceBox(QWidget* parent, const QString& text, const QStringList& choices, int defaultChoice,
              int escapeChoice = -1);
    ~ChoiceBox();

    // Shows the question until it is answered. Returns the index of the chosen button, or
    // the escape choice when the box is closed; -1 when it was turned into a message meanwhile.
    int exec();
    bool isOpen() const { return m_Open; }
    // Turns the open question into a message; does nothing when it is not open.
    void ChangeToMessage(const QString& text, bool error);

private:
    QWidget* m_Parent;
    QString m_Text;
    QStringList m_Choices;
    int m_Default;
    int m_Escape;
    bool m_Open = false;
    bool m_Changed = false;
    std::unique_ptr<QMessageBox> m_Box;
};

// Asks a question with a ChoiceBox and returns the answer.
int AskChoice(QWidget* parent, const QString& text, const QStringList& choices, int defaultChoice,
              int escapeChoice = -1);

// Tests answer the question through this seam instead of a dialog. A question turned into a
// message while the seam answers it comes to the seam again, as the message with one choice.
void setChoiceAnswerer(
    std::function<int(const QString& text, const QStringList& choices)> answerer);

} // namespace engine
