#pragma once

#include <QByteArrayList>
#include <QStringList>

namespace engine {

// Turns paths handed to the file list from outside (a drop, the command line) into entries, in
// the order given: a path that names a folder becomes the paths of that folder's ordinary files,
// in the order Add Folder lists them, at the folder's place; every other path stays as it is.
// Stops after limit entries. Names in those folders that are not valid UTF-8 are left out, into
// `unusable` when it is given.
QStringList expandFolders(const QStringList& paths, qsizetype limit,
                          QByteArrayList* unusable = nullptr);

} // namespace engine
