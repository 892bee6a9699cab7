#include "merge/MergedText.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace merge {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("merge::MergedText", text);
}

} // namespace

QString playingTime(qint64 milliseconds)
{
    const qint64 seconds = (std::max<qint64>(0, milliseconds) + 500) / 1000;
    const QLatin1Char zero('0');
    const QString minutesAndSeconds = QStringLiteral("%1:%2")
                                          .arg(seconds / 60 % 60, seconds < 3600 ? 1 : 2, 10, zero)
                                          .arg(seconds % 60, 2, 10, zero);
    if (seconds < 3600)
        return minutesAndSeconds;
    return QString::number(seconds / 3600) + QLatin1Char(':') + minutesAndSeconds;
}

QString mergedText(int files, const QString& outputName, qint64 size, qint64 lengthMs)
{
    const QString name = QFileInfo(outputName).fileName();
    QString facts = QLocale().formattedDataSize(size);
    if (lengthMs >= 0)
        facts = playingTime(lengthMs) + QStringLiteral(", ") + facts;
    return files == 1 ? tr("Merged 1 file into %1 (%2)").arg(name, facts)
                      : tr("Merged %1 files into %2 (%3)").arg(files).arg(name, facts);
}

} // namespace merge
