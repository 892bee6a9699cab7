#include "engine/MessageBox.h"

#include "engine/CentredDialog.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace engine {

namespace {

std::function<void(const QString&)>& sink()
{
    static std::function<void(const QString&)> instance;
    return instance;
}

} // namespace

void setErrorSink(std::function<void(const QString& text)> sink_)
{
    sink() = std::move(sink_);
}

void ShowError(QWidget* parent, const QString& text)
{
    if (sink()) {
        sink()(text);
        return;
    }
    CentredDialog<QMessageBox> box(QMessageBox::Critical, QCoreApplication::applicationName(), text,
                                   QMessageBox::Ok, parent);
    box.exec();
}

} // namespace engine
