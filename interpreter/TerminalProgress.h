#pragma once

#include "interpreter/ProgressChannel.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace trackfuse::cmd {

// A join's progress for a person at a terminal: one line on `fd` that rewrites itself, with the
// share done, the bytes read and the file being read. It appears only once a join has lasted a
// second, so that a short one leaves the terminal as it was, and it is wiped when the run ends,
// before the run's own message. The machine channel stays silent.
class TerminalProgress : public ProgressChannel
{
public:
    // `total`: the bytes all sources hold, when known.
    TerminalProgress(int fd, std::optional<std::uint64_t> total);
    ~TerminalProgress() override;

    void source(std::size_t line, std::size_t index, std::int64_t size,
                std::string_view path) override;
    void bytes(std::uint64_t total) override;
    void fail(std::size_t line, std::size_t index, std::string_view reason, int error,
              std::string_view path) override;
    void done() override;
    void stopped() override;

    // The line for `done` of `total` bytes (percent only when total is known) while `name` is
    // read, cut to fit in `columns`: a long name loses its beginning.
    static std::string line(std::uint64_t done, std::optional<std::uint64_t> total,
                            std::string_view name, std::size_t columns);

private:
    void show();
    void wipe();
    void write(const std::string& text);

    int m_fd;
    std::optional<std::uint64_t> m_total;
    std::uint64_t m_done = 0;
    std::string m_name;
    timespec m_started{};
    timespec m_lastShown{};
    bool m_shown = false;
};

} // namespace trackfuse::cmd
