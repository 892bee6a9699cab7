#include "interpreter/FileLocation.h"

#include "interpreter/RunError.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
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

// Splits a path into its components, leaving out empty ones and ".".
std::deque<std::string> componentsOf(const std::string& path)
{
    std::deque<std::string> parts;
    std::size_t from = 0;
    while (from <= path.size()) {
        std::size_t slash = path.find('/', from);
        if (slash == std::string::npos)
            slash = path.size();
        std::string part = path.substr(from, slash - from);
        if (!part.empty() && part != ".")
            parts.push_back(std::move(part));
        from = slash + 1;
    }
    return parts;
}

bool endsAsFolder(const std::string& path)
{
    return path.ends_with('/') || path == "." || path == ".." || path.ends_with("/.") ||
           path.ends_with("/..");
}

// The kernel's protected_symlinks rule: in a folder anyone may write to and only owners may
// delete from (sticky, like /tmp), a link is followed only when its owner is the folder's owner
// or the one following it. Otherwise another user could plant a link to a file of ours.
bool plantedByAnotherUser(const struct stat& folder, const struct stat& link)
{
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return shared && link.st_uid != folder.st_uid && link.st_uid != ::geteuid();
}

std::string readLink(int folder, const std::string& name, const std::string& shownName)
{
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlinkat(folder, name.c_str(), target.data(), target.size());
    if (length < 0 || static_cast<std::size_t>(length) >= target.size())
        throw RunError(length < 0 ? errno : ENAMETOOLONG, 0, shownName);
    target.resize(static_cast<std::size_t>(length));
    return target;
}

[[noreturn]] void refuseDestination(const std::string& name, bool linked, int error)
{
    if (linked)
        throw RunError(FailReason::Output, error, 0, name,
                       std::string("is a symbolic link whose target cannot be reached: ") +
                           std::strerror(error));
    throw RunError(error, 0, name);
}

[[noreturn]] void refuseFolder(const std::string& name)
{
    throw RunError(FailReason::Output, EISDIR, 0, name, "is a folder, not a file");
}

UniqueFd openFolderAt(int at, const char* name)
{
    return UniqueFd(::openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Resolves `name` one component at a time from open folders, following symbolic links as
// open() would, so that each link can be checked where it lies and nothing can be swapped
// between the check and the use. The last component may be missing: a new output. When the
// name itself is a link, its target must be reachable, as realpath() would require.
FileLocation followGuarded(const std::string& name)
{
    if (endsAsFolder(name))
        refuseFolder(name);
    constexpr int maxLinks = 40; // the kernel's own bound
    int linksFollowed = 0;
    bool linked = false; // the last component came from a link

    FileLocation location;
    UniqueFd at = openFolderAt(AT_FDCWD, name.starts_with('/') ? "/" : ".");
    if (!at.valid())
        refuseDestination(name, linked, errno);
    std::deque<std::string> parts = componentsOf(name);
    while (!parts.empty()) {
        const std::string part = std::move(parts.front());
        parts.pop_front();
        const bool last = parts.empty();
        if (part == "..") {
            if (last)
                refuseFolder(name);
            at = openFolderAt(at.get(), "..");
            if (!at.valid())
                refuseDestination(name, linked, errno);
            continue;
        }
        struct stat info
        {
        };
        if (::fstatat(at.get(), part.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT && last && !linked) {
                location.name = part;
                break;
            }
            refuseDestination(name, linked, errno);
        }
        if (S_ISLNK(info.st_mode)) {
            struct stat folder
            {
            };
            if (::fstat(at.get(), &folder) != 0)
                refuseDestination(name, linked, errno);
            if (plantedByAnotherUser(folder, info))
                throw RunError(FailReason::Output, EACCES, 0, name,
                               "goes through the symbolic link \"" + part +
                                   "\", which another user made in a folder that everyone may "
                                   "write to; it is not followed, so what it points to is left "
                                   "alone");
            if (++linksFollowed > maxLinks)
                refuseDestination(name, linked, ELOOP);
            const std::string target = readLink(at.get(), part, name);
            if (last && endsAsFolder(target))
                refuseFolder(name);
            linked = linked || last;
            if (target.starts_with('/'))
                at = openFolderAt(AT_FDCWD, "/");
            const std::deque<std::string> more = componentsOf(target);
            parts.insert(parts.begin(), more.begin(), more.end());
            if (parts.empty())
                refuseFolder(name);
            continue;
        }
        if (last) {
            location.name = part;
            location.exists = true;
            location.info = info;
            break;
        }
        if (!S_ISDIR(info.st_mode))
            refuseDestination(name, linked, ENOTDIR);
        at = openFolderAt(at.get(), part.c_str());
        if (!at.valid())
            refuseDestination(name, linked, errno);
    }
    struct stat folder
    {
    };
    if (location.name.empty())
        refuseFolder(name);
    if (::fstat(at.get(), &folder) != 0)
        refuseDestination(name, linked, errno);
    location.folder = std::move(at);
    location.folderDevice = folder.st_dev;
    location.folderInode = folder.st_ino;
    return location;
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
    FileLocation location = followGuarded(name);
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
