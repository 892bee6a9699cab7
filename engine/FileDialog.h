#pragma once

#include "engine/CentredDialog.h"

#include <QFileDialog>

namespace engine {

// Qt's own file dialog as the program shows it: centred over its window like the message
// boxes, its pop-ups closed before it hides, a question before an existing file is replaced
// when asked for, and a name that stays in the name box when the dialog changes folder.
class FileDialog : public CentredDialog<QFileDialog>
{
public:
    explicit FileDialog(QWidget* parent);

    // Put back in the name box whenever a folder change empties it.
    void setKeptName(const QString& name);
    void setAskBeforeReplacing(bool ask);
    // The name box as a new dialog starts: the given name, selected, with the focus.
    void startWithName(const QString& name);

    void accept() override;
    void done(int result) override;

private:
    bool confirmReplace(const QString& fileName);
    void restoreKeptName(bool replaceTyped);

    QString m_KeptName;
    bool m_AskBeforeReplacing = false;
};

} // namespace engine
