/*
 * Stores entries as variable-length records in one append-only byte stream, whose front part is in
 * the scratch file and whose tail is in m_pending. A place is an offset in that whole stream, so
 * it stays good when a flush moves the tail into the file. put() opens the file on first use and
 * flushes once enough has gathered; get() compares the place with m_written to choose which part
 * to read.
 */
#include "interpreter/EntrySpool.h"

#include "interpreter/RunError.h"
#include "interpreter/StagedFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace trackfuse::cmd {

namespace {

// Entries wait in memory until this many bytes of them have gathered.
constexpr std::size_t pendingBytes = std::size_t{64} << 10;

// An entry's record: line, index and name length, then the name.
struct RecordHead
{
    // Three 64-bit fields make 24 bytes, so after a 10-byte name put at place 0 the next record
    // begins at 34.
    std::uint64_t line = 0;
    std::uint64_t index = 0;
    std::uint64_t length = 0;
};

bool readAt(int fd, void* into, std::size_t length, std::uint64_t at)
{
    auto* bytes = static_cast<char*>(into);
    std::size_t done = 0;
    // pread may return less than asked, so it repeats from where it stopped; end of file before
    // `length` bytes counts as failure.
    while (done < length) {
        const ssize_t got = ::pread(fd, bytes + done, length - done, off_t(at + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += std::size_t(got);
    }
    return true;
}

[[noreturn]] void cannotReadBack()
{
    throw RunError(FailReason::Io, errno, 0, "", "the list of files to join cannot be read back");
}

} // namespace

void EntrySpool::open(const StagedFile& target)
{
    // Set before the attempts, so a failure is not tried again for each entry.
    m_opened = true;
    // Beside the output, where there is room for the output itself, else in /tmp.
    m_file = UniqueFd(
        ::openat(target.location().folder.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (!m_file.valid())
        m_file = UniqueFd(::open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
}

std::uint64_t EntrySpool::put(const Entry& entry, const StagedFile& target)
{
    if (!m_opened)
        open(target);
    // Taken before the append, while the sum is still where this record begins.
    const std::uint64_t at = m_written + m_pending.size();
    const RecordHead head{entry.line, entry.index, entry.name.size()};
    m_pending.append(reinterpret_cast<const char*>(&head), sizeof head);
    m_pending.append(entry.name);
    if (m_file.valid() && m_pending.size() >= pendingBytes)
        flush(target);
    return at;
}

void EntrySpool::flush(const StagedFile& target)
{
    std::size_t done = 0;
    while (done < m_pending.size()) {
        const ssize_t put = ::pwrite(m_file.get(), m_pending.data() + done, m_pending.size() - done,
                                     off_t(m_written + done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            throw RunError(FailReason::NoSpace, put < 0 ? errno : ENOSPC, 0, target.shownName(),
                           "no room for the list of files to join");
        done += std::size_t(put);
    }
    // Moved only once everything is written: after a throw m_pending is intact and the places
    // still hold.
    m_written += m_pending.size();
    m_pending.clear();
}

EntrySpool::Entry EntrySpool::get(std::uint64_t at) const
{
    RecordHead head;
    Entry entry;
    // With m_written at 70000, place 70034 is byte 34 of m_pending.
    if (at >= m_written) {
        // Records are written whole, so one that begins in memory is all there.
        const std::size_t from = std::size_t(at - m_written);
        std::memcpy(&head, m_pending.data() + from, sizeof head);
        entry.name.assign(m_pending, from + sizeof head, std::size_t(head.length));
    } else {
        if (!readAt(m_file.get(), &head, sizeof head, at))
            cannotReadBack();
        entry.name.resize(std::size_t(head.length));
        if (!readAt(m_file.get(), entry.name.data(), entry.name.size(), at + sizeof head))
            cannotReadBack();
    }
    entry.line = std::size_t(head.line);
    entry.index = std::size_t(head.index);
    return entry;
}

} // namespace trackfuse::cmd
