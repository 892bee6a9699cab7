#pragma once

#include <QShowEvent>
#include <QWidget>

namespace engine {

// A dialog that opens centred over its parent's window. Qt's own placement assumes a window
// manager's title bar of a guessed height and places the dialog before some dialogs (message
// boxes) take their final size; here the dialog's own area is centred once its size is final,
// before it reaches the screen.
template <typename Dialog> class CentredDialog : public Dialog
{
public:
    using Dialog::Dialog;

protected:
    void showEvent(QShowEvent* event) override
    {
        Dialog::showEvent(event);
        const QWidget* parent = this->parentWidget();
        if (!parent || event->spontaneous())
            return;
        const QRect over = parent->window()->geometry();
        QRect placed(QPoint(), this->size());
        placed.moveCenter(over.center());
        this->setGeometry(placed);
    }
};

} // namespace engine
