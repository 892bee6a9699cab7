/*
 * Cuts a byte stream into lines through one buffer whose unread bytes lie between m_begin and
 * m_end. next() looks for a line feed there and calls refill() when it finds none, then looks
 * again. refill() may move the bytes and reallocate the buffer, so pointers into it do not outlast
 * that call. End and error are remembered, and the source is not read again after either.
 */
#include "interpreter/LineReader.h"

#include "interpreter/StopSignals.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace trackfuse::cmd {

namespace {

constexpr std::size_t chunkSize = 64 * 1024;

} // namespace

LineReader::LineReader(ReadSome readSome, std::size_t maxLine)
    : m_readSome(std::move(readSome))
    , m_maxLine(maxLine)
    , m_buffer(chunkSize, '\0')
{
}

LineReader LineReader::fromDescriptor(int fd, std::size_t maxLine)
{
    return LineReader(
        [fd](char* buffer, std::size_t size) -> ssize_t {
            for (;;) {
                const ssize_t got = ::read(fd, buffer, size);
                // Errors other than EINTR go back with errno untouched, as refill() reads it next.
                if (got >= 0 || errno != EINTR)
                    return got;
                throwIfStopped();
            }
        },
        maxLine);
}

bool LineReader::refill()
{
    if (m_atEnd)
        return false;
    // Keep the unread tail at the front and make room for one more chunk.
    if (m_begin > 0) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
        m_end -= m_begin;
        m_begin = 0;
    }
    // The buffer grows just when the kept tail leaves less than a chunk free, and it is not shrunk
    // again.
    if (m_buffer.size() - m_end < chunkSize)
        m_buffer.resize(m_end + chunkSize);
    const ssize_t got = m_readSome(m_buffer.data() + m_end, chunkSize);
    if (got < 0) {
        m_error = errno;
        m_atEnd = true;
        return false;
    }
    if (got == 0) {
        m_atEnd = true;
        return false;
    }
    m_end += static_cast<std::size_t>(got);
    return true;
}

LineReader::Status LineReader::next(std::string& line)
{
    // Bytes after m_begin already known to hold no line end; refill() keeps them at the front.
    std::size_t scanned = 0;
    for (;;) {
        const char* base = m_buffer.data() + m_begin;
        const std::size_t available = m_end - m_begin;
        const void* found = std::memchr(base + scanned, '\n', available - scanned);
        if (found) {
            const std::size_t length =
                static_cast<std::size_t>(static_cast<const char*>(found) - base);
            std::size_t kept = length;
            if (kept > 0 && base[kept - 1] == '\r')
                --kept;
            ++m_lineNumber;
            // m_begin is not moved past the line here, so the caller has to stop instead of asking
            // for the next one.
            if (kept > m_maxLine)
                return Status::TooLong;
            line.assign(base, kept);
            m_begin += length + 1;
            return Status::Line;
        }
        scanned = available;
        // A CR at the very end may be the first half of the line's ending.
        std::size_t kept = available;
        if (kept > 0 && base[kept - 1] == '\r')
            --kept;
        // Checked before reading more, so a line without an end cannot grow the buffer far beyond
        // the bound.
        if (kept > m_maxLine) {
            ++m_lineNumber;
            return Status::TooLong;
        }
        if (!refill()) {
            // A failed read wins over leftover bytes: a line cut short by an error is not handed
            // out as if it were whole.
            if (m_error != 0)
                return Status::Failed;
            if (available == 0)
                return Status::End;
            ++m_lineNumber;
            // Last line without a line feed. The address is taken afresh because refill() may have
            // moved the bytes; `kept` still holds, so "abc" plus a final CR gives "abc".
            line.assign(m_buffer.data() + m_begin, kept);
            m_begin = m_end;
            return Status::Line;
        }
    }
}

} // namespace trackfuse::cmd
