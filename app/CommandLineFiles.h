#pragma once

#include <QByteArrayList>
#include <QCoreApplication>
#include <QStringList>

#include <limits>
#include <memory>

class QMimeData;

// The files named on the command line ("Open With Trackfuse" passes them there), made into
// the data a drop of the same files would carry, so that they take the drop's own way into
// the list: one intake, with one set of limits.
class CommandLineFiles
{
    Q_DECLARE_TR_FUNCTIONS(CommandLineFiles)

public:
    struct Sorted
    {
        QStringList files;       // absolute paths of the local regular files, in order
        QStringList leftOut;     // one line for each argument left out: "NAME: why"
        QByteArrayList unusable; // names left out since they are not valid UTF-8
    };

    // Keeps the local regular files among arguments, in order, up to limit of them; a relative
    // name is taken from the current folder. Folders, missing files and anything else are left
    // out, each with the reason, so that nothing named vanishes without a word.
    static Sorted sort(const QStringList& arguments,
                       qsizetype limit = std::numeric_limits<qsizetype>::max());

    // The same for names as the command line gave their bytes: those that are not valid UTF-8
    // are left out into `unusable`.
    static Sorted sort(const QByteArrayList& arguments,
                       qsizetype limit = std::numeric_limits<qsizetype>::max());

    // What the window tells of the arguments left out, one message for them all; empty when
    // none was. A user who opened files from a file manager sees no standard error.
    static QString leftOutMessage(const Sorted& sorted);

    static QStringList regularFiles(const QStringList& arguments) { return sort(arguments).files; }

    // Drop data carrying the regular files among arguments; null when there are none, so
    // that a start without file arguments is a start like any other.
    static std::unique_ptr<QMimeData> asDrop(const QStringList& arguments);
};
