/*
 * Builds the hidden names of staged files and reads the pid back out of them, accepting only
 * digits, a dash and digits between marker and suffix.
 */
#include "interpreter/TempFileName.h"

#include <charconv>

namespace trackfuse::cmd {

namespace {

constexpr std::string_view marker = ".trackfuse-";
constexpr std::string_view suffix = ".tmp";
// Leaves room for the marker, pid and serial within the 255-byte name limit.
constexpr std::size_t maxKeptName = 200;

} // namespace

std::string tempNameFor(std::string_view destinationName, pid_t pid, unsigned serial)
{
    // "song.mp3" with pid 4711 and serial 0 gives ".song.mp3.trackfuse-4711-0.tmp".
    std::string name = ".";
    name += destinationName.substr(0, maxKeptName);
    name += marker;
    name += std::to_string(pid);
    name += '-';
    name += std::to_string(serial);
    name += suffix;
    return name;
}

std::optional<pid_t> tempNameOwner(std::string_view name)
{
    if (name.size() < 2 || name.front() != '.' || !name.ends_with(suffix))
        return std::nullopt;
    name.remove_suffix(suffix.size());
    // The last marker counts, since the destination's own name may contain one:
    // ".a.trackfuse-1-2.tmp.trackfuse-77-0.tmp" yields 77.
    const std::size_t at = name.rfind(marker);
    if (at == std::string_view::npos)
        return std::nullopt;
    const std::string_view tail = name.substr(at + marker.size());
    const std::size_t dash = tail.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == tail.size())
        return std::nullopt;
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(tail.data(), tail.data() + dash, pid);
    // from_chars stops at the first non-digit without an error, so the end is compared too:
    // "12x-3" is refused.
    if (error != std::errc() || end != tail.data() + dash || pid <= 0)
        return std::nullopt;
    unsigned serial = 0;
    const auto [serialEnd, serialError] =
        std::from_chars(tail.data() + dash + 1, tail.data() + tail.size(), serial);
    if (serialError != std::errc() || serialEnd != tail.data() + tail.size())
        return std::nullopt;
    return pid;
}

} // namespace trackfuse::cmd
