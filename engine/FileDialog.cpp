#include "engine/FileDialog.h"

#include "engine/ActivationReturn.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

namespace engine {

namespace {

// Qt's file dialog closes without its pop-ups: the name box's list of completions stays on the
// screen, holding the pointer and keyboard, until the dialog itself is destroyed. A click given
// in between goes to that list and is lost.
void closeOpenPopups()
{
    QWidget* last = nullptr;
    while (QWidget* popup = QApplication::activePopupWidget()) {
        if (popup == last || !popup->close())
            break;
        last = popup;
    }
}

} // namespace

FileDialog::FileDialog(QWidget* parent)
    : CentredDialog<QFileDialog>(parent)
{
    // Qt's own dialog behaves the same on every desktop, and is the one the tests drive.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setFileMode(QFileDialog::AnyFile);
    // The replace question is modal over this dialog; once it is answered, the keys go here.
    new ActivationReturn(this);
    // The question, when wanted, is asked here, centred like every other message.
    setOption(QFileDialog::DontConfirmOverwrite, true);
    // A folder entered by a double click or the side bar empties the name box too.
    connect(this, &QFileDialog::directoryEntered, this, [this] { restoreKeptName(false); });
}

void FileDialog::setKeptName(const QString& name)
{
    m_KeptName = name;
}

void FileDialog::setAskBeforeReplacing(bool ask)
{
    m_AskBeforeReplacing = ask;
}

void FileDialog::startWithName(const QString& name)
{
    auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name.isEmpty())
        selectFile(name);
    else if (edit)
        edit->clear();
    if (edit) {
        edit->setFocus();
        edit->selectAll();
    }
}

void FileDialog::accept()
{
    const QStringList files = selectedFiles();
    const QFileInfo chosen(files.isEmpty() ? QString() : files.constFirst());
    if (files.isEmpty() || chosen.isDir()) {
        // Qt's dialog enters a typed folder instead of accepting it; the folder's name has
        // done its work in the name box.
        QFileDialog::accept();
        restoreKeptName(true);
        return;
    }
    if (m_AskBeforeReplacing && acceptMode() == QFileDialog::AcceptSave && chosen.exists() &&
        !confirmReplace(chosen.fileName()))
        return;
    QFileDialog::accept();
}

void FileDialog::done(int result)
{
    closeOpenPopups();
    QFileDialog::done(result);
}

bool FileDialog::confirmReplace(const QString& fileName)
{
    // Qt's own words for the question, so that its translations apply.
    CentredDialog<QMessageBox> box(
        QMessageBox::Warning, windowTitle(),
        QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(fileName),
        QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void FileDialog::restoreKeptName(bool replaceTyped)
{
    auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (m_KeptName.isEmpty() || !edit || (!replaceTyped && !edit->text().isEmpty()))
        return;
    edit->setText(m_KeptName);
    edit->selectAll();
}

} // namespace engine
