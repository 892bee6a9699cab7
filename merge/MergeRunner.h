#pragma once

#include "merge/MergeWatcher.h"

#include <QString>
#include <QStringList>

namespace merge {

struct MergeOutcome
{
    QString scriptPath; // where the script was written, when it was
    QString error;      // empty on success; otherwise a message for the user

    bool ok() const { return error.isEmpty(); }
};

// Merge writes the script into the program's folder (or, where that cannot be written, the
// user's data folder for Trackfuse) and starts the interpreter on it without waiting; Watcher
// follows the run and reports its progress and outcome. Generate writes the same script beside
// the output and starts nothing.
class MergeRunner
{
public:
    static constexpr const char* kScriptName = "Trackfuse.bat";

    MergeRunner();

    // The interpreter started by Merge; by default trackfuse-cmd beside the program.
    QString interpreterPath;
    // The folder Merge writes into first; by default the program's folder.
    QString programFolder;

    // Follows the merge that Merge started; one merge runs at a time.
    MergeWatcher Watcher;

    MergeOutcome Merge(const QStringList& entries, const QString& outputName);
    MergeOutcome Generate(const QStringList& entries, const QString& outputName) const;

    // The folder part of a full name, up to and including its last separator.
    static QString folderOf(const QString& fullName);
    // The folder Merge falls back to: the user's data folder for Trackfuse.
    static QString dataFolder();

private:
    MergeOutcome writeScript(const QStringList& entries, const QString& outputName,
                             const QStringList& folders) const;
};

} // namespace merge
