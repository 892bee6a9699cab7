#include "interpreter/StagingArea.h"

#include "interpreter/RunError.h"
#include "interpreter/StaleTempSweeper.h"
#include "interpreter/StopSignals.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace trackfuse::cmd {

StagedFile* StagingArea::findSpelling(const std::string& name) const
{
    const auto found = m_bySpelling.find(name);
    return found == m_bySpelling.end() ? nullptr : found->second;
}

StagedFile* StagingArea::find(const FileLocation& location) const
{
    const auto found = m_byLocation.find(location.key());
    if (found != m_byLocation.end())
        return found->second;
    return location.exists ? findFile(location.info.st_dev, location.info.st_ino) : nullptr;
}

StagedFile* StagingArea::findFile(dev_t device, ino_t inode) const
{
    const auto found = m_byFile.find({device, inode});
    return found == m_byFile.end() ? nullptr : found->second;
}

void StagingArea::addSpelling(const std::string& name, StagedFile& file)
{
    m_bySpelling[name] = &file;
}

StagedFile& StagingArea::stage(FileLocation location, const std::string& name)
{
    if (m_sweptFolders.insert({location.folderDevice, location.folderInode}).second)
        sweepStaleTemps(location.folder.get());
    auto file = std::make_unique<StagedFile>(std::move(location), name);
    StagedFile& staged = *file;
    const FileLocation& at = staged.location();
    m_byLocation[at.key()] = &staged;
    if (at.exists)
        m_byFile[{at.info.st_dev, at.info.st_ino}] = &staged;
    m_bySpelling[name] = &staged;
    m_files.push_back(std::move(file));
    return staged;
}

void StagingArea::commitAll()
{
    // The slow part, flushing the data, may still be stopped; the renames may not.
    for (const auto& file : m_files)
        file->flushData();
    {
        const StopSignalsHeld held;
        throwIfStopped();
        // Every file gets its temporary name first: a failure here still changes no output.
        for (const auto& file : m_files)
            file->prepare();
        // Renames happen one by one; a failure part-way leaves the earlier ones in place and
        // the rest discarded by the destructors.
        std::set<std::pair<dev_t, ino_t>> folders;
        for (const auto& file : m_files) {
            file->publish();
            const FileLocation& at = file->location();
            if (folders.insert({at.folderDevice, at.folderInode}).second) {
                // The renames themselves reach the disk with their folders.
                const UniqueFd folder(
                    ::openat(at.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
                if (folder.valid())
                    ::fsync(folder.get());
            }
        }
    }
    discardAll();
}

void StagingArea::discardAll()
{
    m_bySpelling.clear();
    m_byLocation.clear();
    m_byFile.clear();
    m_files.clear();
}

} // namespace trackfuse::cmd
