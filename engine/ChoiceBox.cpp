#include "engine/ChoiceBox.h"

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

} // namespace

void setChoiceAnswerer(
    std::function<int(const QString& text, const QStringList& choices)> answerer_)
{
    answerer() = std::move(answerer_);
}

int AskChoice(QWidget* parent, const QString& text, const QStringList& choices, int defaultChoice)
{
    if (answerer())
        return answerer()(text, choices);
    QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(), text,
                    QMessageBox::NoButton, parent);
    QList<QPushButton*> buttons;
    for (const QString& choice : choices)
        buttons << box.addButton(choice, QMessageBox::AcceptRole);
    if (defaultChoice >= 0 && defaultChoice < buttons.size()) {
        box.setDefaultButton(buttons.at(defaultChoice));
        box.setEscapeButton(buttons.at(defaultChoice));
    }
    box.exec();
    const qsizetype chosen = buttons.indexOf(static_cast<QPushButton*>(box.clickedButton()));
    return chosen < 0 ? defaultChoice : static_cast<int>(chosen);
}

} // namespace engine
