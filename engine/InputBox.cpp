#include "engine/InputBox.h"

#include <QInputDialog>

namespace engine {

namespace {

InputBoxAnswerer& answerer()
{
    static InputBoxAnswerer instance;
    return instance;
}

} // namespace

void setInputBoxAnswerer(InputBoxAnswerer answerer_)
{
    answerer() = std::move(answerer_);
}

QString InputBox(QWidget* parent, const QString& prompt, const QString& title,
                 const QString& defaultText)
{
    if (answerer())
        return answerer()(prompt, title, defaultText);
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, defaultText, &ok);
    return ok ? text : QString();
}

} // namespace engine
