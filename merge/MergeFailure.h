#pragma once

#include <QByteArray>
#include <QString>

namespace merge {

// Why a merge did not produce its output, as far as the window can tell.
struct MergeFailure
{
    enum class Cause
    {
        Missing,            // a listed file is not there
        Unreadable,         // a listed file may not be read
        Folder,             // a listed name is a folder
        NotAudio,           // a listed file has no MPEG audio, so no clean join can hold it
        DiskFull,           // the output's disk ran out of room
        NameTooLong,        // a name is longer than the system allows
        OutputRefused,      // the output cannot be made or replaced there
        ScriptRefused,      // the interpreter refused the script itself
        Io,                 // any other read or write error
        InterpreterMissing, // the interpreter could not be started
        InterpreterCrashed, // the interpreter died or ended in a way it never ends
    };

    Cause cause = Cause::Io;
    int entry = 0;  // the list entry concerned, from 1; 0 when no entry is
    QString path;   // the file concerned: the entry, the output or the interpreter
    int error = 0;  // the system's error number, when one is known
    QString detail; // more in the program's own words; never a raw line of another program
};

// The cause named by a "fail" line's reason word.
MergeFailure::Cause causeOfReason(const QByteArray& reason);

// The list entry that a source of a merge script line stands for, from 1; 0 for the output.
// Line 3 copies entry 1; line n + 2 appends entry n to the output as its second source.
int entryOfSource(int line, int source);

// The message shown for a failed merge: what failed, why in plain words, and what became of
// the output.
QString failureMessage(const MergeFailure& failure, const QString& outputName, bool outputExisted);

// What became of the output of a merge that did not finish.
QString outputLeft(const QString& outputName, bool outputExisted);

// The outcome of a merge that was stopped.
QString stoppedMessage(const QString& outputName, bool outputExisted);

} // namespace merge
