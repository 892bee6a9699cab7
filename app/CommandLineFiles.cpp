/*
 * Sorts command-line names into files to list, names left out with a reason, and names whose bytes
 * are unusable. The byte version of sort() sets the unusable names aside and hands the rest to the
 * text version, which looks at the disk. leftOutMessage() and asDrop() turn the results into a
 * message and drop data.
 */
#include "app/CommandLineFiles.h"

#include "engine/UnusableNames.h"

#include <QFileInfo>
#include <QList>
#include <QMimeData>
#include <QUrl>

// The limit counts accepted files only. With a limit of 2, file, folder, file, file keeps the
// first two files; the folder and the last file are each left out with their own reason. Repeated
// names are kept.
CommandLineFiles::Sorted CommandLineFiles::sort(const QStringList& arguments, qsizetype limit)
{
    Sorted sorted;
    for (const QString& argument : arguments) {
        if (argument.isEmpty()) {
            sorted.leftOut << tr("'': an empty name");
            continue;
        }
        // exists() follows links but isSymLink() looks at the link itself, which is how a broken
        // link is told from a missing name.
        const QFileInfo info(argument);
        QString why;
        // isFile() follows links, as a drop of a link to a file hands over a usable path.
        if (info.isFile() && sorted.files.size() < limit)
            sorted.files << info.absoluteFilePath();
        else if (info.isFile())
            why = tr("left out: one start lists at most %1 files").arg(limit);
        else if (info.isDir())
            why = tr("is a folder, not a file");
        else if (!info.exists())
            why = info.isSymLink() ? tr("no such file (a broken link)") : tr("no such file");
        else
            why = tr("not a regular file");
        if (!why.isEmpty())
            sorted.leftOut << argument + QStringLiteral(": ") + why;
    }
    return sorted;
}

CommandLineFiles::Sorted CommandLineFiles::sort(const QByteArrayList& arguments, qsizetype limit)
{
    QStringList names;
    QByteArrayList unusable;
    for (const QByteArray& argument : arguments) {
        if (engine::UnusableNames::usable(argument))
            names << QString::fromUtf8(argument);
        else
            unusable << argument;
    }
    Sorted sorted = sort(names, limit);
    // Set after the call, since sort() returns a fresh result that knows nothing of these names.
    sorted.unusable = unusable;
    return sorted;
}

QString CommandLineFiles::leftOutMessage(const Sorted& sorted)
{
    QStringList parts;
    if (!sorted.leftOut.isEmpty())
        parts << tr("Not added to the list:") + QLatin1Char('\n') +
                     sorted.leftOut.join(QLatin1Char('\n'));
    if (!sorted.unusable.isEmpty())
        parts << engine::UnusableNames::message(sorted.unusable);
    return parts.join(QLatin1String("\n\n"));
}

std::unique_ptr<QMimeData> CommandLineFiles::asDrop(const QStringList& arguments)
{
    const QStringList files = regularFiles(arguments);
    if (files.isEmpty())
        return nullptr;
    // The paths are already absolute, so the URLs do not depend on the current folder.
    QList<QUrl> urls;
    urls.reserve(files.size());
    for (const QString& file : files)
        urls << QUrl::fromLocalFile(file);
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
}
