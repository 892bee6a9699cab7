#include "merge/ScriptFile.h"

#include "merge/PlainReason.h"

#include <QCoreApplication>
#include <QSaveFile>

#include <cerrno>

namespace merge {

namespace {

// The system's own words go to the log; the reason returned is in plain words. errno still
// holds the failed call's error when Qt reports the failure.
QString failed(const QString& path, const QSaveFile& file)
{
    const int error = errno;
    qWarning("%s: %s", qPrintable(path), qPrintable(file.errorString()));
    const QString reason = plainReason(error);
    return reason.isEmpty()
               ? QCoreApplication::translate("merge::ScriptFile", "A read or write error occurred.")
               : reason;
}

} // namespace

QString writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(path, file);
    if (file.write(bytes) != bytes.size()) {
        const QString reason = failed(path, file);
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return failed(path, file);
    return {};
}

} // namespace merge
