/*
 * Maps errno values to translated sentences for the user. Several numbers can share one sentence,
 * and an unlisted number yields an empty text, which writeFileAtomically replaces with a general
 * reason.
 */
#include "merge/PlainReason.h"

#include <QCoreApplication>

#include <cerrno>

namespace merge {

namespace {

// The texts of these free functions, in a translation context of their own.
struct Texts
{
    Q_DECLARE_TR_FUNCTIONS(merge::PlainReason)
};

} // namespace

QString plainReason(int error)
{
    switch (error) {
    case EROFS:
        return Texts::tr("The disk or folder is read-only.");
    case EACCES:
    case EPERM:
        return Texts::tr("Permission is denied.");
    case ENOENT:
        return Texts::tr("The file or its folder does not exist.");
    case ENOTDIR:
        return Texts::tr("A part of the path is not a folder.");
    case EISDIR:
        return Texts::tr("It is a folder, not a file.");
    case ENOSPC:
    // A used-up quota reads as a full disk too, even while the disk itself has room.
    case EDQUOT:
        return Texts::tr("The disk is full.");
    case EFBIG:
        return Texts::tr("The file would grow larger than the disk allows.");
    case ENAMETOOLONG:
        return Texts::tr("The name is longer than the system allows.");
    case ELOOP:
        return Texts::tr("The name leads through too many symbolic links.");
    // The system's usual sense is too many links to one file. The sentence here is about replacing
    // a file that has other names, so it fits only callers that use the number for that.
    case EMLINK:
        return Texts::tr(
            "The file has more than one name (hard links). Replacing it would leave the "
            "other names with the old content; copy it to a name of its own first.");
    case EBUSY:
    case ETXTBSY:
        return Texts::tr("The file is in use.");
    case EIO:
        return Texts::tr("The disk reported an error while reading or writing.");
    case ENXIO:
    case ENODEV:
        return Texts::tr("The device is not there.");
    // The first two are the limits on open files, of the process and of the whole system; the
    // third is memory.
    case EMFILE:
    case ENFILE:
    case ENOMEM:
        return Texts::tr("The system ran out of resources.");
    default:
        return {};
    }
}

} // namespace merge
