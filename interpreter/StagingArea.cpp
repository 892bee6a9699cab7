#include "interpreter/StagingArea.h"

#include "interpreter/StaleTempSweeper.h"

#include <filesystem>

namespace trackfuse::cmd {

StagedFile* StagingArea::find(const std::string& destination)
{
    const auto found = m_byDestination.find(destination);
    return found == m_byDestination.end() ? nullptr : found->second;
}

StagedFile& StagingArea::stage(const std::string& destination)
{
    const std::string directory = std::filesystem::path(destination).parent_path().string();
    if (m_sweptDirectories.insert(directory).second)
        sweepStaleTemps(directory);
    m_files.push_back(std::make_unique<StagedFile>(destination));
    m_byDestination[destination] = m_files.back().get();
    return *m_files.back();
}

void StagingArea::commitAll()
{
    // Renames happen one by one; a failure part-way leaves the earlier ones in place and the
    // rest discarded by the destructors.
    for (const auto& file : m_files)
        file->commit();
    m_files.clear();
    m_byDestination.clear();
}

void StagingArea::discardAll()
{
    m_files.clear();
    m_byDestination.clear();
}

} // namespace trackfuse::cmd
