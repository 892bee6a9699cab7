#pragma once

#include <QStringList>

#include <memory>

class QMimeData;

// The files named on the command line ("Open With Trackfuse" passes them there), made into
// the data a drop of the same files would carry, so that they take the drop's own way into
// the list: one intake, with one set of limits.
class CommandLineFiles
{
public:
    // Keeps the local regular files among arguments, in order; a relative name is taken from
    // the current folder. Folders, missing files and anything else are left out.
    static QStringList regularFiles(const QStringList& arguments);

    // Drop data carrying the regular files among arguments; null when there are none, so
    // that a start without file arguments is a start like any other.
    static std::unique_ptr<QMimeData> asDrop(const QStringList& arguments);
};
