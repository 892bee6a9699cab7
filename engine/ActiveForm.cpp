#include "engine/ActiveForm.h"

#include <QApplication>

namespace engine {

QWidget* ActiveForm()
{
    return QApplication::activeWindow();
}

} // namespace engine
