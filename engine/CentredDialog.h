#pragma once

#include <QShowEvent>
#include <QWidget>

namespace engine {

// Centres a dialog's own area over its parent's window.
inline void centreOverParent(QWidget& dialog)
{
    const QWidget* parent = dialog.parentWidget();
    if (!parent)
        return;
    QRect placed(QPoint(), dialog.size());
    placed.moveCenter(parent->window()->geometry().center());
    dialog.setGeometry(placed);
}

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
        if (!event->spontaneous())
            centreOverParent(*this);
    }
};

} // namespace engine
