#pragma once

#include "interpreter/FileLocation.h"
#include "interpreter/UniqueFd.h"

#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>

namespace trackfuse::cmd {

// The new content of one destination, built beside it so that it can replace the destination
// with one atomic rename. Where the file system allows, the staged file has no name at all
// (O_TMPFILE), so a run that is killed leaves nothing behind; it gets a name only at commit.
// Elsewhere it has a hidden name, is locked while it lives and carries a marker where the file
// system keeps one, so a later run can tell an abandoned one from a user's file; the name is
// removed on destruction.
class StagedFile
{
public:
    // Called after each piece copied with its size; may throw to stop.
    using Observer = std::function<void(std::uint64_t bytes)>;

    // `shownName` is the destination as written, for messages.
    StagedFile(FileLocation location, std::string shownName);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    const std::string& shownName() const { return m_shownName; }
    const FileLocation& location() const { return m_location; }
    off_t size() const { return m_size; }
    bool unnamed() const { return m_unnamed; }

    // Drops what was staged so far, for a later line that overwrites this destination.
    void clear();
    // Appends all of `source` (`sourceSize` bytes, or -1 when unknown), read from its current
    // position. Throws RunError naming `sourceName` (source number `index`) or the destination.
    void append(int source, off_t sourceSize, const std::string& sourceName, std::size_t index,
                const Observer& observer);
    // Appends `length` bytes of `source` from `from`, with the kernel's copy where it can.
    void appendRange(int source, off_t from, off_t length, const std::string& sourceName,
                     std::size_t index, const Observer& observer);
    // Appends bytes made in memory, such as a tag.
    void appendBytes(const void* bytes, std::size_t length);
    // Appends what another staged file holds.
    void appendStaged(const StagedFile& other, const std::string& sourceName, std::size_t index,
                      const Observer& observer);

    // Writes `length` bytes over what is staged at `at`, inside the staged size.
    void overwrite(off_t at, const std::uint8_t* bytes, std::size_t length);

    // Commit in three steps, so that several outputs are checked before any is replaced:
    // flush the data to the disk, give the file its temporary name, then rename it into place.
    void flushData();
    void prepare();
    void publish();

    // True when `name` is a staged file of this program whose run has ended (it is not locked):
    // it carries the marker or, on a file system without user attributes, its name is one
    // tempNameFor makes and names a process that no longer exists.
    static bool abandoned(int folder, const char* name);

private:
    void createNamed();
    void startWriteback();

    FileLocation m_location;
    std::string m_shownName;
    std::string m_tempName; // empty while the file has no name
    UniqueFd m_fd;
    off_t m_size = 0;
    off_t m_writebackFrom = 0; // where the data not yet sent to the disk begins
    bool m_unnamed = false;
    bool m_published = false;
};

} // namespace trackfuse::cmd
