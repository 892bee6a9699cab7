#include "merge/PlainReason.h"

#include <QCoreApplication>

#include <cerrno>

namespace merge {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("merge::PlainReason", text);
}

} // namespace

QString plainReason(int error)
{
    switch (error) {
    case EROFS:
        return tr("The disk or folder is read-only.");
    case EACCES:
    case EPERM:
        return tr("Permission is denied.");
    case ENOENT:
        return tr("The file or its folder does not exist.");
    case ENOTDIR:
        return tr("A part of the path is not a folder.");
    case EISDIR:
        return tr("It is a folder, not a file.");
    case ENOSPC:
    case EDQUOT:
        return tr("The disk is full.");
    case EFBIG:
        return tr("The file would grow larger than the disk allows.");
    case ENAMETOOLONG:
        return tr("The name is longer than the system allows.");
    case ELOOP:
        return tr("The name leads through too many symbolic links.");
    case EMLINK:
        return tr("The file has more than one name (hard links). Replacing it would leave the "
                  "other names with the old content; copy it to a name of its own first.");
    case EBUSY:
    case ETXTBSY:
        return tr("The file is in use.");
    case EIO:
        return tr("The disk reported an error while reading or writing.");
    case ENXIO:
    case ENODEV:
        return tr("The device is not there.");
    case EMFILE:
    case ENFILE:
    case ENOMEM:
        return tr("The system ran out of resources.");
    default:
        return {};
    }
}

} // namespace merge
