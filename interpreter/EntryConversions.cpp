#include "interpreter/EntryConversions.h"

#include "codec/EntryConverter.h"
#include "interpreter/RunError.h"
#include "interpreter/StopSignals.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <system_error>
#include <thread>

namespace trackfuse::cmd {

namespace {

// Thrown inside a conversion that is no longer wanted.
struct Cancelled
{
};

} // namespace

EntryConversions::~EntryConversions()
{
    m_cancel = true;
    for (auto& [index, result] : m_running) {
        // One that never started is not started now.
        if (result.valid() &&
            result.wait_for(std::chrono::seconds(0)) != std::future_status::deferred)
            result.wait();
    }
}

std::size_t EntryConversions::width()
{
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
}

void EntryConversions::start(std::size_t index, UniqueFd in, UniqueFd out,
                             const codec::EncoderSettings& settings)
{
    auto convert = [this, in = std::move(in), out = std::move(out), settings]() mutable {
        Result result;
        try {
            codec::EntryConverter::convert(
                in.get(), out.get(), settings, result.error,
                [this] {
                    if (m_cancel)
                        throw Cancelled{};
                    throwIfStopped();
                },
                &result.writeError);
        } catch (const Cancelled&) {
            result.error = "cancelled";
        }
        result.file = std::move(out);
        return result;
    };
    // Shared, so that the work is still there when no thread could be started for it.
    auto work = std::make_shared<decltype(convert)>(std::move(convert));
    try {
        m_running[index] = std::async(std::launch::async, [work] { return (*work)(); });
    } catch (const std::system_error&) {
        // No thread to be had (the process limit reached): the file is converted on the calling
        // thread when it is taken, as it is when none was started ahead.
        m_running[index] = std::async(std::launch::deferred, [work] { return (*work)(); });
    }
}

EntryConversions::Result EntryConversions::take(std::size_t index)
{
    auto found = m_running.find(index);
    std::future<Result> running = std::move(found->second);
    m_running.erase(found);
    return running.get();
}

} // namespace trackfuse::cmd
