#pragma once

#include "interpreter/UniqueFd.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace trackfuse::cmd {

class StagedFile;

// The files a clean join names, kept in an unnamed scratch file until every line has run rather
// than in memory: a list may name tens of thousands of them. Only the last few are held in
// memory, waiting to be written. Where no scratch file can be made, all of them stay in memory.
class EntrySpool
{
public:
    struct Entry
    {
        std::string name;
        std::size_t line = 0;
        std::size_t index = 0;
    };

    EntrySpool() = default;
    EntrySpool(const EntrySpool&) = delete;
    EntrySpool& operator=(const EntrySpool&) = delete;

    // Keeps `entry`, a file of `target`; returns its place, for get(). Throws RunError naming
    // `target` when the disk is full.
    std::uint64_t put(const Entry& entry, const StagedFile& target);
    // The entry kept at `at`. Throws RunError when it cannot be read back.
    Entry get(std::uint64_t at) const;

private:
    void open(const StagedFile& target);
    void flush(const StagedFile& target);

    UniqueFd m_file;
    bool m_opened = false;
    std::uint64_t m_written = 0; // bytes in the file; those put after them are in m_pending
    std::string m_pending;
};

} // namespace trackfuse::cmd
