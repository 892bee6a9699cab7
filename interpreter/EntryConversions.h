#pragma once

#include "codec/Mp3Encoder.h"
#include "interpreter/UniqueFd.h"

#include <atomic>
#include <cstddef>
#include <future>
#include <map>
#include <string>

namespace trackfuse::cmd {

// Files of another format converted into the output's on threads of their own, a few at a
// time ahead of the join, so that a list with many of them uses every core. Going out of scope
// stops those still running and waits for them.
class EntryConversions
{
public:
    struct Result
    {
        UniqueFd file;      // the new stream
        std::string error;  // empty when it was made
        int writeError = 0; // the errno when the new stream could not be written
    };

    EntryConversions() = default;
    ~EntryConversions();
    EntryConversions(const EntryConversions&) = delete;
    EntryConversions& operator=(const EntryConversions&) = delete;

    // How many may run at once.
    static std::size_t width();
    std::size_t running() const { return m_running.size(); }
    bool started(std::size_t index) const { return m_running.count(index) > 0; }

    // Converts the file on `in` into `out` (an empty scratch file) as entry `index`.
    void start(std::size_t index, UniqueFd in, UniqueFd out,
               const codec::EncoderSettings& settings);
    // Waits for entry `index`'s conversion. Rethrows StopRequested.
    Result take(std::size_t index);

private:
    std::atomic<bool> m_cancel{false};
    std::map<std::size_t, std::future<Result>> m_running;
};

} // namespace trackfuse::cmd
