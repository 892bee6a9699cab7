#include "engine/PathIntake.h"

#include "engine/FolderListing.h"

#include <QFileInfo>

namespace engine {

QStringList expandFolders(const QStringList& paths, qsizetype limit, QByteArrayList* unusable)
{
    QStringList entries;
    for (const QString& path : paths) {
        if (entries.size() >= limit)
            break;
        if (!QFileInfo(path).isDir()) {
            entries << path;
            continue;
        }
        // A folder as an entry would only make the merge fail; its files are what was meant.
        const QString prefix = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
        entries << listOrdinaryFiles(path, prefix, limit - entries.size(), unusable);
    }
    return entries;
}

} // namespace engine
