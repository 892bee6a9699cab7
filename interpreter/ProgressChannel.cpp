/*
 * Builds each event as one text line in m_buffer and leaves it to lineEnded() to decide whether to
 * write now. There is no timer: gathered lines wait for a later event, an explicit flush() or the
 * destructor. A negative m_fd means silence, whether from the start or after a failed write, and
 * the event methods then return before touching the buffer.
 */
#include "interpreter/ProgressChannel.h"

#include "interpreter/ShownText.h"

#include <cerrno>
#include <charconv>
#include <unistd.h>

namespace trackfuse::cmd {

namespace {

constexpr long flushIntervalNs = 50'000'000;
// A burst of small sources must not grow the buffer without bound between two flushes.
constexpr std::size_t flushAtBytes = 64 * 1024;

// The coarse clock is cheap to read and ticks finely enough for a 50 ms interval; being monotonic,
// it ignores changes to the wall clock.
timespec now()
{
    timespec at{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &at);
    return at;
}

long elapsedNs(const timespec& since, const timespec& until)
{
    // The nanosecond part may be negative: from 1 s 900000000 ns to 2 s 0 ns is 1000000000 -
    // 900000000 = 100000000.
    return (until.tv_sec - since.tv_sec) * 1'000'000'000L + (until.tv_nsec - since.tv_nsec);
}

} // namespace

ProgressChannel::ProgressChannel(int fd)
    : m_fd(fd)
    , m_lastFlush(now())
{
}

ProgressChannel::~ProgressChannel()
{
    flush();
}

void ProgressChannel::append(std::uint64_t number)
{
    // The largest 64-bit number has 20 digits, so to_chars cannot run out of room.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    m_buffer.append(digits, result.ptr);
}

void ProgressChannel::gap(std::size_t line, std::size_t index, std::string_view why,
                          std::string_view path)
{
    if (m_fd < 0)
        return;
    m_buffer += "gap ";
    append(line);
    m_buffer += ' ';
    append(index);
    m_buffer += ' ';
    m_buffer += why;
    m_buffer += ' ';
    // The path comes last, so spaces in it cannot be mistaken for the breaks between fields.
    m_buffer += shownText(path);
    lineEnded(false);
}

void ProgressChannel::source(std::size_t line, std::size_t index, std::int64_t size,
                             std::string_view path)
{
    if (m_fd < 0)
        return;
    m_buffer += "source ";
    append(line);
    m_buffer += ' ';
    append(index);
    m_buffer += ' ';
    // A negative size is written as -1, since append() takes unsigned numbers and would turn it
    // into a huge one.
    if (size < 0)
        m_buffer += "-1";
    else
        append(static_cast<std::uint64_t>(size));
    m_buffer += ' ';
    m_buffer += shownText(path);
    lineEnded(false);
}

void ProgressChannel::numberLine(std::string_view keyword, std::uint64_t number)
{
    if (m_fd < 0)
        return;
    m_buffer += keyword;
    m_buffer += ' ';
    append(number);
    lineEnded(false);
}

void ProgressChannel::length(std::uint64_t milliseconds)
{
    numberLine("length", milliseconds);
}

void ProgressChannel::bytes(std::uint64_t total)
{
    numberLine("bytes", total);
}

void ProgressChannel::fail(std::size_t line, std::size_t index, std::string_view reason, int error,
                           std::string_view path)
{
    if (m_fd < 0)
        return;
    m_buffer += "fail ";
    append(line);
    m_buffer += ' ';
    append(index);
    m_buffer += ' ';
    m_buffer += reason;
    m_buffer += ' ';
    append(static_cast<std::uint64_t>(error < 0 ? 0 : error));
    m_buffer += ' ';
    m_buffer += shownText(path);
    lineEnded(true);
}

void ProgressChannel::done()
{
    if (m_fd < 0)
        return;
    m_buffer += "done";
    lineEnded(true);
}

void ProgressChannel::stopped()
{
    if (m_fd < 0)
        return;
    m_buffer += "stopped";
    lineEnded(true);
}

// Ends the line in the buffer and flushes if it is urgent, if the buffer has reached its limit, or
// if the interval has passed since the last flush.
void ProgressChannel::lineEnded(bool urgent)
{
    m_buffer += '\n';
    if (urgent || m_buffer.size() >= flushAtBytes) {
        flush();
        return;
    }
    const timespec at = now();
    if (elapsedNs(m_lastFlush, at) >= flushIntervalNs)
        flush();
}

void ProgressChannel::flush()
{
    m_lastFlush = now();
    std::size_t done = 0;
    // write() may take part of the buffer, so the loop goes on from `done` until all is out or the
    // channel is given up.
    while (m_fd >= 0 && done < m_buffer.size()) {
        // On a pipe, EPIPE is seen here only if the process ignores, blocks or handles SIGPIPE;
        // its default action ends the process.
        const ssize_t put = ::write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
        if (put > 0) {
            done += static_cast<std::size_t>(put);
        } else if (put < 0 && errno == EINTR) {
            continue;
        } else {
            // The window has gone away (EPIPE) or the channel broke: stop reporting.
            m_fd = -1;
        }
    }
    // Cleared after a failure too, so unsent lines are dropped rather than kept for a channel that
    // is gone.
    m_buffer.clear();
}

} // namespace trackfuse::cmd
