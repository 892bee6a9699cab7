/*
 * Puts a question to the user in a message box, or to an installed answerer, and turns the reply
 * into an index into the choices. exec() blocks while the question is open, and ChangeToMessage()
 * may be called during that time. The two cooperate through m_Open, m_Changed and m_Box, so a
 * reply to a question that was replaced is discarded.
 */
#include "engine/ChoiceBox.h"

#include "engine/CentredDialog.h"
#include "engine/MessageBox.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace engine {

namespace {

std::function<int(const QString&, const QStringList&)>& answerer()
{
    static std::function<int(const QString&, const QStringList&)> instance;
    return instance;
}

QString okText()
{
    return QCoreApplication::translate("engine::ChoiceBox", "OK");
}

} // namespace

void setChoiceAnswerer(
    std::function<int(const QString& text, const QStringList& choices)> answerer_)
{
    answerer() = std::move(answerer_);
}

ChoiceBox::ChoiceBox(QWidget* parent, const QString& text, const QStringList& choices,
                     int defaultChoice, int escapeChoice)
    : m_Parent(parent)
    , m_Text(text)
    , m_Choices(choices)
    , m_Default(defaultChoice)
    , m_Escape(escapeChoice < 0 ? defaultChoice : escapeChoice)
{
}

ChoiceBox::~ChoiceBox() = default;

int ChoiceBox::exec()
{
    m_Open = true;
    m_Changed = false;
    int chosen = m_Escape;
    if (answerer()) {
        chosen = answerer()(m_Text, m_Choices);
        // ChangeToMessage() has replaced m_Text by now, so this call delivers the message; its
        // answer is ignored.
        if (m_Changed)
            answerer()(m_Text, {okText()});
    } else {
        m_Box = std::make_unique<CentredDialog<QMessageBox>>(
            QMessageBox::Question, QCoreApplication::applicationName(), QString(),
            QMessageBox::NoButton, m_Parent);
        setMessageText(*m_Box, m_Text);
        QList<QPushButton*> buttons;
        // Buttons are added in the order of the choices, so a position in this list is the
        // choice's index.
        for (const QString& choice : m_Choices)
            buttons << m_Box->addButton(choice, QMessageBox::AcceptRole);
        if (m_Default >= 0 && m_Default < buttons.size())
            m_Box->setDefaultButton(buttons.at(m_Default));
        if (m_Escape >= 0 && m_Escape < buttons.size())
            m_Box->setEscapeButton(buttons.at(m_Escape));
        m_Box->exec();
        // The OK button of a changed box is not in the list, which only compares pointers, so
        // buttons deleted meanwhile do no harm.
        const qsizetype index = buttons.indexOf(static_cast<QPushButton*>(m_Box->clickedButton()));
        if (index >= 0)
            chosen = static_cast<int>(index);
        m_Box.reset();
    }
    m_Open = false;
    return m_Changed ? -1 : chosen;
}

void ChoiceBox::ChangeToMessage(const QString& text, bool error)
{
    if (!m_Open)
        return;
    m_Text = text;
    // Set before the box is checked, because with an answerer there is no box and exec() relies on
    // this flag alone.
    m_Changed = true;
    if (!m_Box)
        return;
    // The buttons go first, so that an answer already on its way finds none of them.
    const QList<QAbstractButton*> buttons = m_Box->buttons();
    // Removing a button does not delete it; deletion waits for the event loop, as a button may
    // still be handling its click.
    for (QAbstractButton* button : buttons) {
        m_Box->removeButton(button);
        button->deleteLater();
    }
    m_Box->setIcon(error ? QMessageBox::Critical : QMessageBox::Information);
    setMessageText(*m_Box, text);
    QPushButton* ok = m_Box->addButton(okText(), QMessageBox::AcceptRole);
    m_Box->setDefaultButton(ok);
    m_Box->setEscapeButton(ok);
    // Centring uses the current size, so the box must first fit the new text.
    m_Box->adjustSize();
    centreOverParent(*m_Box);
}

int AskChoice(QWidget* parent, const QString& text, const QStringList& choices, int defaultChoice,
              int escapeChoice)
{
    ChoiceBox box(parent, text, choices, defaultChoice, escapeChoice);
    return box.exec();
}

} // namespace engine
