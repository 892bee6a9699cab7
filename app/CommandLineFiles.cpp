#include "app/CommandLineFiles.h"

#include <QFileInfo>
#include <QList>
#include <QMimeData>
#include <QUrl>

QStringList CommandLineFiles::regularFiles(const QStringList& arguments)
{
    QStringList files;
    for (const QString& argument : arguments) {
        if (argument.isEmpty())
            continue;
        const QFileInfo info(argument);
        // isFile() follows links, as a drop of a link to a file hands over a usable path.
        if (info.isFile())
            files << info.absoluteFilePath();
    }
    return files;
}

std::unique_ptr<QMimeData> CommandLineFiles::asDrop(const QStringList& arguments)
{
    const QStringList files = regularFiles(arguments);
    if (files.isEmpty())
        return nullptr;
    QList<QUrl> urls;
    urls.reserve(files.size());
    for (const QString& file : files)
        urls << QUrl::fromLocalFile(file);
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
}
