#pragma once

#include "interpreter/StagedFile.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace trackfuse::cmd {

// Every destination a run has written so far, found by the file's identity: its folder's
// device and inode with its name, and the device and inode of the file it replaces. Nothing
// reaches a destination before commitAll(); discardAll() leaves every destination as it was.
class StagingArea
{
public:
    StagingArea() = default;
    ~StagingArea() = default;
    StagingArea(const StagingArea&) = delete;
    StagingArea& operator=(const StagingArea&) = delete;

    // The staged file a name was last written as, by its exact spelling; cheap.
    StagedFile* findSpelling(const std::string& name) const;
    // The staged file at `location`, or the one replacing the file `location` holds.
    StagedFile* find(const FileLocation& location) const;
    // The staged file replacing the file with this device and inode.
    StagedFile* findFile(dev_t device, ino_t inode) const;
    // Remembers another spelling of a staged file.
    void addSpelling(const std::string& name, StagedFile& file);

    StagedFile& stage(FileLocation location, const std::string& name);

    // Checks and flushes every staged file, then renames them into place one by one.
    void commitAll();
    void discardAll();

private:
    std::vector<std::unique_ptr<StagedFile>> m_files; // in staging order
    std::unordered_map<std::string, StagedFile*> m_bySpelling;
    std::map<std::tuple<dev_t, ino_t, std::string>, StagedFile*> m_byLocation;
    std::map<std::pair<dev_t, ino_t>, StagedFile*> m_byFile;
    std::set<std::pair<dev_t, ino_t>> m_sweptFolders;
};

} // namespace trackfuse::cmd
