#pragma once

#include <QByteArray>
#include <QString>

namespace merge {

// One line of the interpreter's progress channel (trackfuse-cmd --progress).
struct ProgressLine
{
    enum class Kind
    {
        Unknown, // not a line of the channel; ignored
        Source,  // "source L K SIZE PATH": line L begins reading its K-th source
        Bytes,   // "bytes N": bytes read from sources on disk so far
        Length,  // "length MS": an MP3 output's audio plays MS milliseconds
        Gap,     // "gap L K WHY PATH": a seamless junction keeps its gap, for source K of line L
        Fail,    // "fail L K REASON ERRNO PATH": line L failed on source K (0: the destination)
        Done,    // "done": every output is in place
        Stopped, // "stopped": a stop signal was handled, staged data removed
    };

    Kind kind = Kind::Unknown;
    int line = 0;
    int source = 0;
    qint64 value = 0;  // the size for Source, the byte count for Bytes, milliseconds for Length
    QByteArray reason; // for Fail; for Gap, why the gap stays
    int error = 0;
    QString path;
};

ProgressLine parseProgressLine(const QByteArray& text);

} // namespace merge
