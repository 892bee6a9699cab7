/*
 * Turns the facts of a failed or stopped merge into text for the user. MergeWatcher passes the
 * interpreter's reason words and script positions through the two mapping functions to get a cause
 * and a list entry, then hands the filled MergeFailure to the message builder. That joins three
 * paragraphs: what failed, why, and what became of the output. Nothing is kept between calls.
 */
#include "merge/MergeFailure.h"

#include "merge/PlainReason.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace merge {

namespace {

// The texts of these free functions, in a translation context of their own.
struct Texts
{
    Q_DECLARE_TR_FUNCTIONS(merge::MergeFailure)
};

// Causes that explain themselves return at once, leaving out the error number and detail. The
// broader ones break out of the switch so that the loop below can add what else is known.
QString why(const MergeFailure& failure)
{
    using Cause = MergeFailure::Cause;
    QString reason;
    switch (failure.cause) {
    case Cause::Missing:
        return Texts::tr("The file does not exist. It may have been moved or deleted after it was "
                         "added to the list.");
    case Cause::Unreadable:
        return Texts::tr("The file cannot be read: permission is denied.");
    case Cause::Folder:
        return Texts::tr("It is a folder, not a file.");
    case Cause::NotAudio:
        return Texts::tr("It is not MPEG audio, so it cannot be part of a clean MP3 join.");
    case Cause::DiskFull:
        return Texts::tr("The disk is full.");
    case Cause::NameTooLong:
        return Texts::tr("The name is longer than the system allows.");
    case Cause::OutputRefused:
        reason = Texts::tr("The output file cannot be made or replaced there.");
        break;
    case Cause::ScriptRefused:
        reason = Texts::tr("The merge program refused the merge script.");
        break;
    case Cause::Io:
        reason = Texts::tr("A read or write error occurred.");
        break;
    case Cause::InterpreterMissing:
        reason = Texts::tr("The merge program could not be started.");
        break;
    case Cause::InterpreterCrashed:
        reason = Texts::tr("The merge program stopped unexpectedly.");
        break;
    }
    // The system's reason comes before the program's own detail, each on a new line; an empty one
    // adds no blank line.
    for (const QString& more : {plainReason(failure.error), failure.detail})
        if (!more.isEmpty())
            reason += QLatin1Char('\n') + more;
    return reason;
}

} // namespace

MergeFailure::Cause causeOfReason(const QByteArray& reason)
{
    using Cause = MergeFailure::Cause;
    if (reason == "missing")
        return Cause::Missing;
    if (reason == "unreadable")
        return Cause::Unreadable;
    if (reason == "folder")
        return Cause::Folder;
    if (reason == "notaudio")
        return Cause::NotAudio;
    if (reason == "nospace")
        return Cause::DiskFull;
    if (reason == "toolong")
        return Cause::NameTooLong;
    if (reason == "output")
        return Cause::OutputRefused;
    if (reason == "script")
        return Cause::ScriptRefused;
    // Any other word, an empty one included, counts as a general read or write error. The
    // comparisons are exact, so "Missing" with a capital ends here too.
    return Cause::Io;
}

int entryOfSource(int line, int source)
{
    if (line == 3 && source == 1)
        return 1;
    if (line > 3 && source == 2)
        return line - 2;
    return 0;
}

QString failureMessage(const MergeFailure& failure, const QString& outputName, bool outputExisted)
{
    using Cause = MergeFailure::Cause;
    QString what;
    // The entry number counts only once the interpreter and the script are ruled out. Where both
    // are shown, the path is filled in last, so a "%1" in a file name is not taken for a
    // placeholder.
    if (failure.cause == Cause::InterpreterMissing || failure.cause == Cause::InterpreterCrashed)
        what = Texts::tr("The merge failed in the merge program:\n%1").arg(failure.path);
    else if (failure.cause == Cause::ScriptRefused)
        what = Texts::tr("The merge failed: the merge script could not be run.");
    else if (failure.entry > 0)
        what = Texts::tr("The merge failed at entry %1 of the list:\n%2")
                   .arg(failure.entry)
                   .arg(failure.path);
    else
        what = Texts::tr("The merge failed while writing the output file:\n%1")
                   .arg(failure.path.isEmpty() ? outputName : failure.path);

    return what + QStringLiteral("\n\n") + why(failure) + QStringLiteral("\n\n") +
           outputLeft(outputName, outputExisted);
}

QString outputLeft(const QString& outputName, bool outputExisted)
{
    // The flag is the caller's word; the disk is not looked at here.
    return outputExisted ? Texts::tr("The output file was left as it was:\n%1").arg(outputName)
                         : Texts::tr("No output file was made.");
}

QString stoppedMessage(const QString& outputName, bool outputExisted)
{
    return outputExisted ? Texts::tr("Merge stopped. %1 was left as it was.")
                               .arg(QFileInfo(outputName).fileName())
                         : Texts::tr("Merge stopped. No output file was made.");
}

} // namespace merge
