#include "engine/ActiveForm.h"

#include <QApplication>
#include <QWidget>

namespace engine {

QWidget* ActiveForm()
{
    // A modal dialog holds the activation of the whole program, whichever window the window
    // system gave the keyboard to; without a window manager that can be the blocked window.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    QWidget* active = QApplication::activeWindow();
    while (active && active->parentWidget())
        active = active->parentWidget()->window();
    return active;
}

} // namespace engine
