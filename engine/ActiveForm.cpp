#include "engine/ActiveForm.h"

#include <QApplication>
#include <QWidget>

namespace engine {

QWidget* ActiveForm()
{
    QWidget* active = QApplication::activeWindow();
    while (active && active->parentWidget())
        active = active->parentWidget()->window();
    return active;
}

} // namespace engine
