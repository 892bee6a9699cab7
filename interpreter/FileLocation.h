#pragma once

#include "interpreter/UniqueFd.h"

#include <string>
#include <sys/stat.h>
#include <tuple>

namespace trackfuse::cmd {

// Where a name lives, independent of how it is spelt: its folder's device and inode (so
// relative and absolute names, "a/../b" and symbolic links on the way all agree) and its
// last component. The folder stays open so the file can be reached however deep it lies.
struct FileLocation
{
    UniqueFd folder; // O_PATH descriptor of the real folder
    dev_t folderDevice = 0;
    ino_t folderInode = 0;
    std::string name; // last component inside `folder`
    bool exists = false;
    struct stat info
    {
    }; // of the file itself, when it exists

    std::tuple<dev_t, ino_t, std::string> key() const { return {folderDevice, folderInode, name}; }
};

// The place a destination writes to. A symbolic link is followed to its target, so the link
// stays and the target gets the new bytes. Throws RunError (about the destination) when the
// name cannot become an output: a folder, a device, a FIFO, a socket, a file with more than
// one hard link, a file that may not be written, or a folder that does not exist.
FileLocation locateDestination(const std::string& name);

// The location of `name` without any checks; false when its folder cannot be opened.
bool locateName(const std::string& name, FileLocation& location);

} // namespace trackfuse::cmd
