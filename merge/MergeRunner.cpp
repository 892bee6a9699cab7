#include "merge/MergeRunner.h"

#include "engine/FileIdentity.h"
#include "engine/Process.h"
#include "merge/MergeScript.h"
#include "merge/ScriptFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace merge {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("merge::MergeRunner", text);
}

} // namespace

MergeRunner::MergeRunner()
    : interpreterPath(engine::ProgramFolder() + QStringLiteral("/trackfuse-cmd"))
    , programFolder(engine::ProgramFolder())
{
}

QString MergeRunner::folderOf(const QString& fullName)
{
    const qsizetype slash = fullName.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : fullName.left(slash + 1);
}

QString MergeRunner::dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

MergeOutcome MergeRunner::writeScript(const QStringList& entries, const QString& outputName,
                                      const QStringList& folders) const
{
    MergeOutcome outcome;
    const MergeScript script = buildMergeScript(entries, outputName);
    if (!script.ok()) {
        outcome.error = script.error;
        return outcome;
    }
    // The first copy would overwrite that entry before it is read.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (engine::isSameFile(entries.at(i), outputName)) {
            outcome.error = tr("The output file is also entry %1 of the list:\n%2\n"
                               "Merging into it would destroy it. Choose another output name.")
                                .arg(i + 1)
                                .arg(outputName);
            return outcome;
        }
    }
    QString reason;
    for (const QString& folder : folders) {
        if (folder.isEmpty())
            continue;
        if (folder == dataFolder())
            QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(QLatin1String(kScriptName));
        reason = writeFileAtomically(path, script.text);
        if (reason.isEmpty()) {
            outcome.scriptPath = path;
            return outcome;
        }
    }
    outcome.error = tr("The merge script could not be written:\n%1").arg(reason);
    return outcome;
}

MergeOutcome MergeRunner::Merge(const QStringList& entries, const QString& outputName)
{
    if (Watcher.isRunning()) {
        MergeOutcome busy;
        busy.error = tr("A merge is still running. Wait for it to end, or stop it first.");
        return busy;
    }
    MergeOutcome outcome = writeScript(entries, outputName, {programFolder, dataFolder()});
    if (!outcome.ok())
        return outcome;
    // Whether the interpreter could be started is reported by the watcher, like its outcome.
    Watcher.start(interpreterPath, outcome.scriptPath, entries, outputName, QDir::currentPath());
    return outcome;
}

MergeOutcome MergeRunner::Generate(const QStringList& entries, const QString& outputName) const
{
    return writeScript(entries, outputName, {folderOf(outputName)});
}

} // namespace merge
