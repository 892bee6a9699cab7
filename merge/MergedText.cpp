/*
 * Turns the bare results of a merge into sentences for the user: a playing time, the success line
 * and the note on kept gaps. The success line builds on the playing time. Paths are cut to their
 * file name, and no state is kept between calls.
 */
#include "merge/MergedText.h"

#include "engine/Translations.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

namespace merge {

namespace {

// The texts of these free functions, in a translation context of their own.
struct Texts
{
    Q_DECLARE_TR_FUNCTIONS(merge::MergedText)
};

} // namespace

QString playingTime(qint64 milliseconds)
{
    // Half a second is added before the whole-number division, so 3599500 ms becomes 3600 s and
    // takes the hour form, "1:00:00". A negative length counts as 0.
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
    // In the sentence's language: "95,51 KiB" only in a German sentence.
    QString facts = engine::textLocale().formattedDataSize(size);
    if (lengthMs >= 0)
        facts = playingTime(lengthMs) + QStringLiteral(", ") + facts;
    // The count goes in before the name, and name and facts go in together, so a "%1" inside a
    // file name stays as it is.
    return files == 1 ? Texts::tr("Merged 1 file into %1 (%2)").arg(name, facts)
                      : Texts::tr("Merged %1 files into %2 (%3)").arg(files).arg(name, facts);
}

QString gapsText(int junctions, const QString& path, const QByteArray& why)
{
    const QString name = QFileInfo(path).fileName();
    QString cause;
    // A word not listed here, or an empty one, falls to the last, general sentence.
    if (why == "nodelay")
        cause = Texts::tr("%1 gives no encoder delay").arg(name);
    else if (why == "short")
        cause = Texts::tr("%1 is too short").arg(name);
    else if (why == "format")
        cause = Texts::tr("%1 is of a format that cannot be encoded").arg(name);
    else
        cause = Texts::tr("%1 could not be joined without it").arg(name);
    return junctions == 1 ? Texts::tr("1 junction keeps its gap: %1").arg(cause)
                          : Texts::tr("%1 junctions keep their gap: %2").arg(junctions).arg(cause);
}

} // namespace merge
