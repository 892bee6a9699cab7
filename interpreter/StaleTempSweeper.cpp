/*
 * Walks one folder and unlinks the entries that pass two tests in turn, the cheap one on the name
 * first.
 */
#include "interpreter/StaleTempSweeper.h"

#include "interpreter/StagedFile.h"
#include "interpreter/TempFileName.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace trackfuse::cmd {

void sweepStaleTemps(int folder)
{
    // Opening "." anew gives the listing its own read position, and closing it leaves the caller's
    // `folder` open.
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return;
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (!tempNameOwner(entry->d_name))
            continue;
        if (StagedFile::abandoned(::dirfd(dir), entry->d_name))
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

} // namespace trackfuse::cmd
