/*
 * Draws a join's progress as a single terminal line. source() and bytes() store the latest state
 * and call show(), which decides by the clock whether to redraw; line() composes the text. The
 * calls that end a run, and the destructor, go through wipe(), which clears the line only if one
 * is showing.
 */
#include "interpreter/TerminalProgress.h"

#include "interpreter/ShownText.h"

#include <cerrno>
#include <cstdio>
#include <sys/ioctl.h>
#include <unistd.h>

namespace trackfuse::cmd {

namespace {

constexpr long firstShownAfterNs = 1'000'000'000;
constexpr long redrawIntervalNs = 200'000'000;
// Back to the line's start, and the rest of the line cleared.
constexpr char wipeLine[] = "\r\033[K";

// The monotonic clock keeps the intervals right when the system time is changed.
timespec now()
{
    timespec at{};
    clock_gettime(CLOCK_MONOTONIC, &at);
    return at;
}

long elapsedNs(const timespec& since, const timespec& until)
{
    return (until.tv_sec - since.tv_sec) * 1'000'000'000L + (until.tv_nsec - since.tv_nsec);
}

std::string amount(std::uint64_t bytes)
{
    static const char* const units[] = {"KiB", "MiB", "GiB", "TiB"};
    if (bytes < 1024)
        return std::to_string(bytes) + " B";
    double value = double(bytes) / 1024;
    std::size_t unit = 0;
    // Stops at the last unit, so larger amounts stay in TiB. 1536 bytes give "1.5 KiB", and
    // 1048576 give "1.0 MiB".
    while (value >= 1024 && unit + 1 < std::size(units)) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    return text;
}

bool continuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xc0) == 0x80;
}

// Characters, not bytes: shownText leaves only valid UTF-8.
std::size_t width(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text)
        count += continuation(c) ? 0 : 1;
    return count;
}

std::size_t terminalColumns(int fd)
{
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

} // namespace

TerminalProgress::TerminalProgress(int fd, std::optional<std::uint64_t> total)
    : m_fd(fd)
    , m_total(total)
    , m_started(now())
{
}

TerminalProgress::~TerminalProgress()
{
    wipe();
}

std::string TerminalProgress::line(std::uint64_t done, std::optional<std::uint64_t> total,
                                   std::string_view name, std::size_t columns)
{
    std::string text;
    if (total && *total > 0) {
        // Capped at the total, so sources that grew since they were measured never show more than
        // 100%.
        const std::uint64_t percent = std::min<std::uint64_t>(done, *total) * 100 / *total;
        text = std::to_string(percent) + "% (" + amount(done) + " of " + amount(*total) + ")";
    } else {
        text = amount(done);
    }
    std::string shown = shownText(name);
    // The last column stays free: a terminal that wraps there would start a second line.
    const std::size_t room = columns > 1 ? columns - 1 : 0;
    const std::size_t fixed = width(text) + 1;
    if (shown.empty() || fixed >= room)
        return fixed > room ? text.substr(0, room) : text;
    // With 40 columns, room is 39. "50% (512.0 KiB of 1.0 MiB)" and its space take 27, which
    // leaves 12: "music/album/01.mp3" keeps its last 9 characters and becomes "...um/01.mp3".
    if (fixed + width(shown) > room) {
        const std::size_t keep = room - fixed > 3 ? room - fixed - 3 : 0;
        std::size_t start = shown.size();
        // Only bytes that begin a character are counted, so the cut never falls inside a UTF-8
        // sequence.
        for (std::size_t kept = 0; start > 0 && kept < keep;) {
            --start;
            if (!continuation(shown[start]))
                ++kept;
        }
        shown = "..." + shown.substr(start);
    }
    return text + ' ' + shown;
}

void TerminalProgress::source(std::size_t, std::size_t, std::int64_t, std::string_view path)
{
    m_name = path;
    show();
}

void TerminalProgress::bytes(std::uint64_t total)
{
    m_done = total;
    show();
}

void TerminalProgress::fail(std::size_t, std::size_t, std::string_view, int, std::string_view)
{
    wipe();
}

void TerminalProgress::done()
{
    wipe();
}

void TerminalProgress::stopped()
{
    wipe();
}

void TerminalProgress::show()
{
    const timespec at = now();
    // A skipped redraw loses nothing, as the callers have already stored the newest state for the
    // next one. No timer runs: the line changes only when source() or bytes() is called.
    if (elapsedNs(m_started, at) < firstShownAfterNs ||
        (m_shown && elapsedNs(m_lastShown, at) < redrawIntervalNs))
        return;
    m_lastShown = at;
    m_shown = true;
    write(wipeLine + line(m_done, m_total, m_name, terminalColumns(m_fd)));
}

void TerminalProgress::wipe()
{
    if (!m_shown)
        return;
    m_shown = false;
    write(wipeLine);
}

void TerminalProgress::write(const std::string& text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(m_fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        // Progress is only a courtesy, so a failed write is dropped and the join goes on.
        if (n <= 0)
            return;
        written += std::size_t(n);
    }
}

} // namespace trackfuse::cmd
