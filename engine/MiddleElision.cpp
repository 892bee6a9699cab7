/*
 * Shortens by measured pixel width, not by character count. A message is split at its newlines,
 * its overlong unbreakable lines go through elidePath, and the lines are joined again in order.
 */
#include "engine/MiddleElision.h"

#include <QStringList>

namespace engine {

QString elidePath(const QString& path, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(path) <= width)
        return path;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // A slash at 0, as in "/name", leaves no folders to shorten, and -1 means no slash.
    if (slash > 0) {
        const QString name = path.mid(slash);
        // A very wide name leaves little or negative room; the folders then come back empty and
        // the whole path is shortened below.
        const int room = width - metrics.horizontalAdvance(name);
        const QString folders = metrics.elidedText(path.left(slash), Qt::ElideMiddle, room);
        if (!folders.isEmpty())
            return folders + name;
    }
    return metrics.elidedText(path, Qt::ElideMiddle, width);
}

QString elideUnbreakableLines(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        // A path wraps at its blanks as if they ended words, which breaks it where it is
        // hardest to read.
        const bool unbreakable =
            line.startsWith(QLatin1Char('/')) || !line.contains(QLatin1Char(' '));
        if (unbreakable && metrics.horizontalAdvance(line) > width)
            line = elidePath(line, metrics, width);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace engine
