#pragma once

#include "interpreter/UniqueFd.h"

#include <string>
#include <sys/types.h>

namespace trackfuse::cmd {

// The new content of one destination, built in a temporary file in the destination's folder
// so that commit() can move it into place with one atomic rename. Unless committed, the
// temporary file is removed on destruction.
class StagedFile
{
public:
    explicit StagedFile(std::string destination);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    const std::string& destination() const { return m_destination; }
    // A new read-only descriptor on what is staged so far.
    UniqueFd openForReading() const;

    // Drops what was staged so far, for a later line that overwrites this destination.
    void clear();
    // Appends all of `source` (an open descriptor for `sourceName`, `sourceSize` bytes long or
    // -1 when unknown) at the end.
    void append(int source, off_t sourceSize, const std::string& sourceName);
    void commit();

private:
    std::string m_destination;
    // The temporary file is reached through its folder, so a destination whose own path is
    // close to PATH_MAX can still have a longer-named file staged beside it.
    UniqueFd m_folder;
    std::string m_name;
    std::string m_tempName;
    UniqueFd m_fd;
    off_t m_size = 0;
    bool m_committed = false;
};

} // namespace trackfuse::cmd
