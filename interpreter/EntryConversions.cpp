#include "interpreter/EntryConversions.h"

#include "codec/EntryConverter.h"
#include "interpreter/RunError.h"
#include "interpreter/StopSignals.h"

#include <algorithm>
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
        if (result.valid())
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
    m_running[index] = std::async(
        std::launch::async, [this, in = std::move(in), out = std::move(out), settings]() mutable {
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
        });
}

EntryConversions::Result EntryConversions::take(std::size_t index)
{
    auto found = m_running.find(index);
    std::future<Result> running = std::move(found->second);
    m_running.erase(found);
    return running.get();
}

} // namespace trackfuse::cmd
