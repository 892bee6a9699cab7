#include "engine/InputBox.h"

#include "engine/CentredDialog.h"

#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QScreen>

#include <algorithm>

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
    CentredDialog<QInputDialog> dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    if (auto* edit = dialog.findChild<QLineEdit*>())
        edit->setMinimumWidth(inputBoxTextWidth(*edit, parent));
    // The dialog is centred at its size when shown; it must have its final size by then.
    dialog.adjustSize();
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.textValue();
}

int inputBoxTextWidth(const QLineEdit& edit, const QWidget* parent)
{
    // The whole text shows, with room for a few more characters, up to most of the screen.
    constexpr int kNarrowest = 200;
    const QFontMetrics metrics(edit.font());
    const int wanted = metrics.horizontalAdvance(edit.text()) + 4 * metrics.averageCharWidth();
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const int widest = screen ? screen->availableGeometry().width() * 4 / 5 : 1024;
    return std::clamp(wanted, std::min(kNarrowest, widest), widest);
}

} // namespace engine
