#pragma once

#include "merge/MergeWatcher.h"
#include "merge/ScriptWriter.h"
#include "merge/StreamSurvey.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace merge {

struct MergeOutcome
{
    QString error; // empty when the work was taken on; otherwise a message for the user

    bool ok() const { return error.isEmpty(); }
};

// Merge writes the script into the user's data folder for Trackfuse, or, for a program run from
// its build tree, into the program's folder when that can be written; and then starts the
// interpreter on it; Watcher follows the run and reports its progress and outcome. Generate writes
// the same script beside the output and starts nothing. Both check the list and the output at once
// and return what they refuse; the script itself is written in the background, and a script that
// cannot be written is reported by ScriptRefused.
class MergeRunner : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* kScriptName = "Trackfuse.bat";

    MergeRunner();

    // The interpreter started by Merge; by default trackfuse-cmd beside the program.
    QString interpreterPath;
    // The folder Merge writes into first: by default the program's folder when the program runs
    // from its build tree, and none for an installed program, which writes only into the
    // user's data folder, whoever runs it (root can write /usr/bin).
    QString programFolder;

    // MERGE makes a clean MP3 join: one tag with chapters, a fresh header, the audio frames.
    bool cleanMp3Join = false;

    // Follows the merge that Merge started; one merge runs at a time.
    MergeWatcher Watcher;

    // Before its script is written, Merge reads each entry's first frame; mixed streams, and
    // for a clean join a file without MPEG audio, hold the script back and are reported by
    // StreamsNeedAnswer. streamsAccepted: the user has agreed to join these streams.
    MergeOutcome Merge(const QStringList& entries, const QString& outputName,
                       bool streamsAccepted = false);
    MergeOutcome Generate(const QStringList& entries, const QString& outputName);

    // A script is being written; for a merge, the interpreter starts once it is.
    bool isWritingScript() const { return m_Writer.isWriting(); }

    // The folder part of a full name, up to and including its last separator.
    static QString folderOf(const QString& fullName);
    // The folder Merge falls back to: the user's data folder for Trackfuse.
    static QString dataFolder();

Q_SIGNALS:
    void ScriptRefused(const QString& message);
    // A merge was held back before its script was written; see StreamSurvey.
    void StreamsNeedAnswer(const merge::StreamSurvey& survey, const QStringList& entries,
                           const QString& outputName);

private:
    MergeOutcome writeScript(const QStringList& entries, const QString& outputName,
                             const QStringList& folders, const QString& folderToMake,
                             const ScriptWriter::HoldFunction& hold = {});
    void scriptWritten(const QString& path);

    ScriptWriter m_Writer;
    // The merge that starts once its script is written; empty for Generate.
    struct PendingMerge
    {
        QStringList entries;
        QString outputName;
        QString workingDirectory;
        bool streamsAccepted = false; // the user chose to merge mixed streams anyway
    };
    std::optional<PendingMerge> m_Pending;
    // Filled on the writing thread, read once it has ended.
    std::shared_ptr<StreamSurvey> m_Survey;
};

} // namespace merge
