#pragma once

#include <QObject>
#include <QString>

#include <functional>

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

    QString DialogTitle;
    QString Filter;
    QString FileName;
    // Shown in the name field when FileName is empty, so that confirming needs no typing.
    QString DefaultName;

    // The bare name of FileName, without its folder.
    QString FileTitle() const;

    void ShowOpen();
    void ShowSave();

    // The Qt name filters for a "description|pattern|description|pattern" text.
    static QStringList nameFilters(const QString& filter);

private:
    void show(Mode mode);
    QString askPerson(Mode mode) const;

    QWidget* m_Owner = nullptr;
};

} // namespace engine
