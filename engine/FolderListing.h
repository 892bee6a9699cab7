#pragma once

#include <QByteArrayList>
#include <QStringList>

namespace engine {

// The names, without folder, of the ordinary files of a folder, in the order a file manager
// shows them (see NaturalOrder.h). An ordinary file is a regular file, or a link to one, whose
// name does not start with "."; sub-folders, hidden files, broken links, pipes, sockets and
// devices are left out. A folder that cannot be read yields no names.
QStringList listOrdinaryFiles(const QString& folder);

// The first limit of those files, in the same order, each as prefix followed by its name.
// Names that are not valid UTF-8 cannot become entries (see UnusableNames): they are left out,
// and handed to `unusable`, after prefix, when it is given.
QStringList listOrdinaryFiles(const QString& folder, const QString& prefix, qsizetype limit,
                              QByteArrayList* unusable = nullptr);

} // namespace engine
