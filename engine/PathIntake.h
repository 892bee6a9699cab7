#pragma once

#include <QStringList>

namespace engine {

// Turns paths handed to the file list from outside (a drop, the command line) into entries, in
// the order given: a path that names a folder becomes the paths of that folder's ordinary files,
// in the order Add Folder lists them, at the folder's place; every other path stays as it is.
// Stops after limit entries.
QStringList expandFolders(const QStringList& paths, qsizetype limit);

} // namespace engine
