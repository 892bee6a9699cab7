#include "engine/CommonDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace engine {

namespace {

// Qt's file dialog closes without its pop-ups: the name box's list of completions stays on the
// screen, holding the pointer and keyboard, until the dialog itself is destroyed. A click given
// in between goes to that list and is lost. The pop-ups close here, before the dialog hides.
class FileDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    void done(int result) override
    {
        closeOpenPopups();
        QFileDialog::done(result);
    }

private:
    static void closeOpenPopups()
    {
        QWidget* last = nullptr;
        while (QWidget* popup = QApplication::activePopupWidget()) {
            if (popup == last || !popup->close())
                break;
            last = popup;
        }
    }
};

CommonDialog::Answerer& answerer()
{
    static CommonDialog::Answerer instance;
    return instance;
}

} // namespace

void CommonDialog::setAnswerer(Answerer answerer_)
{
    answerer() = std::move(answerer_);
}

CommonDialog::CommonDialog(QWidget* owner, const QString& objectName)
    : QObject(owner)
    , m_Owner(owner)
{
    setObjectName(objectName);
}

QString CommonDialog::FileTitle() const
{
    if (FileName.isEmpty())
        return {};
    return QFileInfo(FileName).fileName();
}

void CommonDialog::ShowOpen()
{
    show(Mode::Open);
}

void CommonDialog::ShowSave()
{
    show(Mode::Save);
}

QStringList CommonDialog::nameFilters(const QString& filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString& description = parts.at(i);
        // A description that already ends with its patterns in brackets is shown as written;
        // Qt reads the patterns from those brackets.
        const QString shown = QLatin1Char('(') + patterns + QLatin1Char(')');
        if (description.endsWith(shown))
            result << description;
        else
            result << QStringLiteral("%1 (%2)").arg(description, patterns);
    }
    return result;
}

void CommonDialog::show(Mode mode)
{
    const QString chosen = answerer() ? answerer()(*this, mode) : askPerson(mode);
    if (chosen.isEmpty())
        return;
    FileName = chosen;
    // Like the platform dialog, confirming a name moves the process into its folder; a later
    // folder listing relies on that.
    QDir::setCurrent(QFileInfo(chosen).absolutePath());
}

QString CommonDialog::askPerson(Mode mode) const
{
    FileDialog dialog(m_Owner, DialogTitle);
    // Qt's own dialog behaves the same on every desktop, and is the one the tests drive.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(mode == Mode::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QStringList filters = nameFilters(Filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!FileName.isEmpty())
        dialog.selectFile(FileName);
    else if (!DefaultName.isEmpty())
        dialog.selectFile(DefaultName);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.constFirst();
}

} // namespace engine
