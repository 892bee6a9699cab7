/*
 * Takes a merge from its list of entries to a running interpreter. The list and the output name
 * are checked at once, then ScriptWriter writes the script in the background and answers with one
 * of three signals: written, refused or held. m_Pending carries the merge across that gap and is
 * emptied by whichever signal comes; when it is empty, the script was only to be generated and
 * nothing is started.
 */
#include "merge/MergeRunner.h"

#include "engine/FileIdentity.h"
#include "engine/Process.h"
#include "merge/MergeScript.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

namespace merge {

MergeRunner::MergeRunner()
    : interpreterPath(engine::ProgramFolder() + QStringLiteral("/trackfuse-cmd"))
    , programFolder(engine::IsBuildTree(engine::ProgramFolder()) ? engine::ProgramFolder()
                                                                 : QString())
{
    connect(&m_Writer, &ScriptWriter::Written, this, &MergeRunner::scriptWritten);
    connect(&m_Writer, &ScriptWriter::Refused, this,
            [this](const QString& path, const QString& reason) {
                QString message =
                    tr("The merge script could not be written:\n%1\n\n%2").arg(path, reason);
                // Only a merge has something pending; a refused Generate says nothing about the
                // output.
                if (m_Pending)
                    message +=
                        QStringLiteral("\n\n") +
                        outputLeft(m_Pending->outputName, QFileInfo::exists(m_Pending->outputName));
                // Cleared before the signal, so that a merge begun by a directly connected slot is
                // not wiped out afterwards.
                m_Pending.reset();
                Q_EMIT ScriptRefused(message);
            });
    // Both dereferences rely on Merge: it alone passes a hold function, and with it sets m_Survey
    // and then m_Pending.
    connect(&m_Writer, &ScriptWriter::Held, this, [this] {
        const PendingMerge merge = *std::exchange(m_Pending, std::nullopt);
        Q_EMIT StreamsNeedAnswer(*m_Survey, merge.entries, merge.outputName);
    });
}

QString MergeRunner::folderOf(const QString& fullName)
{
    // "/a/b.mp3" gives "/a/", "/b.mp3" gives "/", and a bare "b.mp3" gives an empty string.
    const qsizetype slash = fullName.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : fullName.left(slash + 1);
}

QString MergeRunner::dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

MergeOutcome MergeRunner::writeScript(const QStringList& entries, const QString& outputName,
                                      const QStringList& folders, const QString& folderToMake,
                                      const ScriptWriter::HoldFunction& hold)
{
    MergeOutcome outcome;
    // One script is written at a time.
    if (isWritingScript()) {
        outcome.error = tr("A merge is still running. Wait for it to end, or stop it first.");
        return outcome;
    }
    const MergeScript script = buildMergeScript(entries, outputName);
    if (!script.ok()) {
        outcome.error = script.error;
        return outcome;
    }
    // The first copy would overwrite that entry before it is read.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // The loop counts from 0 and the message from 1: a match at i = 2 is reported as entry 3.
        if (engine::isSameFile(entries.at(i), outputName)) {
            outcome.error = tr("The output file is also entry %1 of the list:\n%2\n"
                               "Merging into it would destroy it. Choose another output name.")
                                .arg(i + 1)
                                .arg(outputName);
            return outcome;
        }
    }
    QStringList paths;
    // The order of the folders is kept. An empty one is skipped, which leaves an installed program
    // with the data folder alone.
    for (const QString& folder : folders)
        if (!folder.isEmpty())
            paths << QDir(folder).filePath(QLatin1String(kScriptName));
    m_Writer.start(paths, script.text, folderToMake, hold);
    return outcome;
}

MergeOutcome MergeRunner::Merge(const QStringList& entries, const QString& outputName,
                                bool streamsAccepted)
{
    // The script a merge runs is not replaced under it.
    if (Watcher.isRunning()) {
        MergeOutcome busy;
        busy.error = tr("A merge is still running. Wait for it to end, or stop it first.");
        return busy;
    }
    ScriptWriter::HoldFunction hold;
    if (!streamsAccepted) {
        // The survey is shared by the hold function, which fills it, and m_Survey, which is read
        // when the script is held. The list and the clean-join flag are copied, so the writing
        // thread does not touch this object's members.
        auto survey = std::make_shared<StreamSurvey>();
        m_Survey = survey;
        hold = [survey, entries, clean = cleanMp3Join] {
            *survey = surveyStreams(entries, clean);
            return survey->needsAnswer();
        };
    }
    const MergeOutcome outcome =
        writeScript(entries, outputName, {programFolder, dataFolder()}, dataFolder(), hold);
    // Stored only when the work was taken on: a call refused because a script is being written
    // must not replace the merge waiting for that script. The writer's signals must arrive after
    // this line, or scriptWritten would find nothing to start.
    if (outcome.ok())
        m_Pending = PendingMerge{entries, outputName, QDir::currentPath(), streamsAccepted};
    return outcome;
}

MergeOutcome MergeRunner::Generate(const QStringList& entries, const QString& outputName)
{
    return writeScript(entries, outputName, {folderOf(outputName)}, QString());
}

void MergeRunner::scriptWritten(const QString& path)
{
    if (!m_Pending)
        return;
    // Taken out and emptied in one step, so one written script starts one merge.
    const PendingMerge merge = *std::exchange(m_Pending, std::nullopt);
    // Whether the interpreter could be started is reported by the watcher, like its outcome.
    // The script stays a plain join; the interpreter makes an MP3 output's header frame describe
    // the whole join, or builds the clean join in its place.
    QStringList options{cleanMp3Join ? QStringLiteral("--mp3-clean")
                                     : QStringLiteral("--mp3-header")};
    // The interpreter refuses a clean join of mixed streams unless the user has said to go on.
    if (cleanMp3Join && merge.streamsAccepted)
        options << QStringLiteral("--allow-mixed");
    // The watcher puts "--progress" before these options and the script path after them. An
    // accepted clean join thus runs with "--progress --mp3-clean --allow-mixed" and the path.
    Watcher.start(interpreterPath, path, merge.entries, merge.outputName, merge.workingDirectory,
                  options);
}

} // namespace merge
