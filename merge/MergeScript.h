#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace merge {

// The text of the merge script: a first copy line for entry 0, one append line for each further
// entry, and the trailer, every line ending in CR LF, names in the file system's bytes.
struct MergeScript
{
    QByteArray text;
    // Empty when the script was built; otherwise why not, naming the offending name.
    QString error;

    bool ok() const { return error.isEmpty(); }
};

MergeScript buildMergeScript(const QStringList& entries, const QString& outputName);

// A name as it stands between quotation marks in the script: its file-system bytes with every
// "%" doubled. Empty when the name holds a character that cannot stand between quotation marks
// (a quotation mark, CR, LF or NUL), or when its bytes would name another file (U+FFFD standing
// for bytes that were not valid UTF-8, a lone surrogate).
QByteArray quotedNameBytes(const QString& name);

} // namespace merge
