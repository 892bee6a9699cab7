#pragma once

#include <QString>

namespace merge {

// How long audio plays, rounded to the second: "4:05" under an hour, "1:02:13" from one.
QString playingTime(qint64 milliseconds);

// The outcome of a merge that succeeded: "Merged 12 files into book.mp3 (1:02:13, 57.3 MB)".
// lengthMs < 0: the length is unknown (the files are not MPEG audio) and only the size shows.
QString mergedText(int files, const QString& outputName, qint64 size, qint64 lengthMs);

// Seamless junctions that kept their gap, and why, for the first one's file: "2 junctions keep
// their gap: part3.mp3 gives no encoder delay". `why` is the interpreter's word for it.
QString gapsText(int junctions, const QString& path, const QByteArray& why);

} // namespace merge
