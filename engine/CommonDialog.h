#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QFileDialog;
class QWidget;

namespace engine {

// The standard file dialog component: set a title, a "description|pattern" filter and a name,
// show it in open or save mode, then read the chosen full name and its bare file title.
// Cancel returns normally and leaves FileName as it was written (the callers write "").
class CommonDialog : public QObject
{
    Q_OBJECT

public:
    enum class Mode
    {
        Open,
        Save
    };

    // Tests answer every dialog through this seam instead of a person: it receives the dialog
    // being shown and its mode and returns the chosen full name, or "" to cancel.
    using Answerer = std::function<QString(const CommonDialog& dialog, Mode mode)>;
    static void setAnswerer(Answerer answerer);

    explicit CommonDialog(QWidget* owner, const QString& objectName = {});
    ~CommonDialog() override;

    QString DialogTitle;
    QString Filter;
    QString FileName;
    // Shown in the name field when FileName is empty, so that confirming needs no typing.
    QString DefaultName;
    // The accept button's text; the mode's own ("Open", "Save") when empty.
    QString AcceptLabel;
    // In save mode, confirming an existing file asks first whether to replace it (No by
    // default), so one click cannot destroy a file.
    bool OverwritePrompt = false;

    // The bare name of FileName, without its folder.
    QString FileTitle() const;

    void ShowOpen();
    void ShowSave();

    // The Qt name filters for a "description|pattern|description|pattern" text.
    static QStringList nameFilters(const QString& filter);

private:
    void show(Mode mode);
    QString askPerson(Mode mode);

    QWidget* m_Owner = nullptr;
    // Made at the first showing and kept: Qt's dialog writes its history to the user's
    // settings file, flushed to the disk, when it is destroyed, and the window must not wait
    // on the disk after every dialog.
    QPointer<QFileDialog> m_Dialog;
};

} // namespace engine
