#include "engine/FolderListing.h"

#include "engine/NaturalOrder.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace engine {

namespace {

bool isRegularFile(int folderFd, const dirent& entry)
{
    if (entry.d_type == DT_REG)
        return true;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return false;
    // Links are followed: a link to a file counts, a broken link does not. Some file systems
    // report no type at all, and need the same look.
    struct stat info
    {
    };
    return ::fstatat(folderFd, entry.d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
}

} // namespace

QStringList listOrdinaryFiles(const QString& folder)
{
    QStringList names;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    const int folderFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        if (isRegularFile(folderFd, *entry))
            names << QFile::decodeName(entry->d_name);
    }
    ::closedir(dir);
    sortNaturally(names);
    return names;
}

} // namespace engine
