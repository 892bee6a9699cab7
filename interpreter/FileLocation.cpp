#include "interpreter/FileLocation.h"

#include "interpreter/RunError.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace trackfuse::cmd {

namespace {

// Splits `path` into its folder and last component; false when it names a folder ("x/", ".").
bool split(const std::string& path, std::string& folder, std::string& name)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder = ".";
        name = path;
    } else {
        folder = slash == 0 ? "/" : path.substr(0, slash);
        name = path.substr(slash + 1);
    }
    return !name.empty() && name != "." && name != "..";
}

bool openFolder(const std::string& folderName, FileLocation& location)
{
    location.folder = UniqueFd(::open(folderName.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat folderInfo
    {
    };
    if (!location.folder.valid() || ::fstat(location.folder.get(), &folderInfo) != 0)
        return false;
    location.folderDevice = folderInfo.st_dev;
    location.folderInode = folderInfo.st_ino;
    return true;
}

} // namespace

bool locateName(const std::string& name, FileLocation& location)
{
    std::string folder;
    if (!split(name, folder, location.name) || !openFolder(folder, location))
        return false;
    location.exists =
        ::fstatat(location.folder.get(), location.name.c_str(), &location.info, 0) == 0;
    return true;
}

FileLocation locateDestination(const std::string& name)
{
    std::string target = name;
    struct stat linkInfo
    {
    };
    if (::lstat(name.c_str(), &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode)) {
        char* resolved = ::realpath(name.c_str(), nullptr);
        if (!resolved)
            throw RunError(FailReason::Output, errno, 0, name,
                           std::string("is a symbolic link whose target cannot be reached: ") +
                               std::strerror(errno));
        target = resolved;
        std::free(resolved);
    }

    FileLocation location;
    std::string folder;
    if (!split(target, folder, location.name))
        throw RunError(FailReason::Output, EISDIR, 0, name, "is a folder, not a file");
    if (!openFolder(folder, location))
        throw RunError(errno, 0, name);
    if (::fstatat(location.folder.get(), location.name.c_str(), &location.info, 0) == 0)
        location.exists = true;
    else if (errno != ENOENT)
        throw RunError(errno, 0, name);

    if (!location.exists)
        return location;
    const struct stat& info = location.info;
    if (S_ISDIR(info.st_mode))
        throw RunError(FailReason::Output, EISDIR, 0, name, "is a folder, not a file");
    if (!S_ISREG(info.st_mode))
        throw RunError(FailReason::Output, 0, 0, name,
                       "is a device, a FIFO or a socket, not a file; it is left alone");
    if (info.st_nlink > 1)
        throw RunError(FailReason::Output, EMLINK, 0, name,
                       "has " + std::to_string(info.st_nlink) +
                           " hard links; replacing it would leave the other names with the "
                           "old bytes, so it is left alone");
    if (::faccessat(location.folder.get(), location.name.c_str(), W_OK, AT_EACCESS) != 0)
        throw RunError(FailReason::Output, errno, 0, name,
                       std::string("cannot be written: ") + std::strerror(errno));
    return location;
}

} // namespace trackfuse::cmd
