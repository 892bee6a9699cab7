/*
 * Errors and notices share one path: show() hands the text to the sink when one is set, and
 * otherwise runs a modal box that blocks until it is closed.
 */
#include "engine/MessageBox.h"

#include "engine/CentredDialog.h"
#include "engine/MiddleElision.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>

namespace engine {

namespace {

std::function<void(const QString&)>& sink()
{
    // Built on first use, so a sink can be set before this file's own statics would have been
    // initialised.
    static std::function<void(const QString&)> instance;
    return instance;
}

void show(QWidget* parent, const QString& text, QMessageBox::Icon icon)
{
    // An empty std::function tests false, so setting an empty sink brings the dialogs back.
    if (sink()) {
        sink()(text);
        return;
    }
    CentredDialog<QMessageBox> box(icon, QCoreApplication::applicationName(), QString(),
                                   QMessageBox::Ok, parent);
    setMessageText(box, text);
    box.exec();
}

} // namespace

void setErrorSink(std::function<void(const QString& text)> sink_)
{
    sink() = std::move(sink_);
}

void ShowError(QWidget* parent, const QString& text)
{
    show(parent, text, QMessageBox::Critical);
}

void ShowNotice(QWidget* parent, const QString& text)
{
    show(parent, text, QMessageBox::Information);
}

void setMessageText(QMessageBox& box, const QString& text)
{
    // The box's text is drawn by its own label, whose font may differ from the box's.
    const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const QFontMetrics metrics = label ? label->fontMetrics() : box.fontMetrics();
    // Without this, Qt guesses the format, and text holding tags could be shown as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(elideUnbreakableLines(text, metrics, kMessageLineWidth));
}

} // namespace engine
