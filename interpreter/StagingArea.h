#pragma once

#include "interpreter/StagedFile.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace trackfuse::cmd {

// Every destination a run has written so far, keyed by its normalised path. Nothing reaches
// a destination before commitAll(); discardAll() leaves every destination as it was.
class StagingArea
{
public:
    StagingArea() = default;
    ~StagingArea() = default;
    StagingArea(const StagingArea&) = delete;
    StagingArea& operator=(const StagingArea&) = delete;

    // The staged file for `destination`, or nullptr when no line has written it yet.
    StagedFile* find(const std::string& destination);
    StagedFile& stage(const std::string& destination);

    void commitAll();
    void discardAll();

private:
    std::vector<std::unique_ptr<StagedFile>> m_files; // in staging order
    std::map<std::string, StagedFile*> m_byDestination;
    std::set<std::string> m_sweptDirectories;
};

} // namespace trackfuse::cmd
