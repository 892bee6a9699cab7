#pragma once

#include "InterpreterRun.h"

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

// The outside tools that judge a join (ffmpeg, ffprobe, mpg123, mediainfo, sox), run to their end.

inline Run runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return finishedRun(process);
}

// ffmpeg's size and checksum of every audio frame, one line each; tags and the header frame
// that opens a file are not frames to it.
inline QByteArray frameSums(const QString& path)
{
    const Run run = runTool(
        "ffmpeg", {"-v", "error", "-i", path, "-map", "0:a", "-c", "copy", "-f", "framemd5", "-"});
    QByteArray sums;
    for (const QByteArray& line : run.out.split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> fields = line.split(',');
        sums += fields.value(4).trimmed() + ',' + fields.value(5).trimmed() + '\n';
    }
    return sums;
}
