#include "engine/CommonDialog.h"

#include "engine/FileDialog.h"

#include <QDir>
#include <QFileInfo>

namespace engine {

namespace {

CommonDialog::Answerer& answerer()
{
    static CommonDialog::Answerer instance;
    return instance;
}

// The folder the last dialog was left in, where the next one opens, whichever it is.
QString& lastFolder()
{
    static QString folder;
    return folder;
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

CommonDialog::~CommonDialog()
{
    delete m_Dialog.data();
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

QString CommonDialog::askPerson(Mode mode)
{
    if (!m_Dialog)
        m_Dialog = new FileDialog(m_Owner);
    auto* dialog = static_cast<FileDialog*>(m_Dialog.data());
    dialog->setWindowTitle(DialogTitle);
    dialog->setAcceptMode(mode == Mode::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (!AcceptLabel.isEmpty())
        dialog->setLabelText(QFileDialog::Accept, AcceptLabel);
    dialog->setAskBeforeReplacing(OverwritePrompt);
    dialog->setKeptName(DefaultName);
    const QStringList filters = nameFilters(Filter);
    if (!filters.isEmpty() && dialog->nameFilters() != filters)
        dialog->setNameFilters(filters);
    if (!lastFolder().isEmpty())
        dialog->setDirectory(lastFolder());
    // A dialog shown before keeps what was typed in it: the name box starts as a new one would.
    dialog->startWithName(!FileName.isEmpty() ? FileName : DefaultName);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    lastFolder() = dialog->directory().absolutePath();
    if (!accepted)
        return {};
    const QStringList files = dialog->selectedFiles();
    return files.isEmpty() ? QString() : files.constFirst();
}

} // namespace engine
