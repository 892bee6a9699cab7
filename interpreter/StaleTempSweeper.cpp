#include "interpreter/StaleTempSweeper.h"

#include "interpreter/TempFileName.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace trackfuse::cmd {

void sweepStaleTemps(const std::string& directory)
{
    DIR* dir = ::opendir(directory.c_str());
    if (!dir)
        return;
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(dir)) {
        const auto owner = tempNameOwner(entry->d_name);
        if (!owner || *owner == self)
            continue;
        if (::kill(*owner, 0) == 0 || errno != ESRCH)
            continue;
        ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

} // namespace trackfuse::cmd
