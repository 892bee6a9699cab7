/*
 * Streams interleaved float audio through one libsoxr converter that lives as long as the object.
 * The converter keeps filter history between calls, so blocks must arrive in order and belong to
 * one stream. process() feeds a block until all of it is taken; a last call with 0 frames fetches
 * the tail.
 */
#include "codec/Resampler.h"

#include <cmath>
#include <soxr.h>

namespace trackfuse::codec {

Resampler::Resampler(int fromRate, int toRate, int channels)
    : m_ratio(static_cast<double>(toRate) / fromRate)
    , m_channels(channels)
{
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_error_t error = nullptr;
    soxr_t soxr = soxr_create(fromRate, toRate, static_cast<unsigned>(channels), &error, &io,
                              &quality, nullptr);
    if (!error)
        m_soxr = soxr;
    else if (soxr)
        soxr_delete(soxr);
}

Resampler::~Resampler()
{
    if (m_soxr)
        soxr_delete(static_cast<soxr_t>(m_soxr));
}

bool Resampler::process(const float* samples, std::size_t frames, std::vector<float>& out)
{
    if (!m_soxr)
        return false;
    const auto channels = static_cast<std::size_t>(m_channels);
    const bool draining = frames == 0;
    std::size_t taken = 0;
    for (;;) {
        // Room for the whole block plus 4096 spare frames, so a drain has space too: 1000 frames
        // at ratio 2 give 6096.
        const std::size_t room = static_cast<std::size_t>(std::ceil(frames * m_ratio)) + 4096;
        const std::size_t before = out.size();
        out.resize(before + room * channels);
        std::size_t used = 0;
        std::size_t made = 0;
        // A null input tells soxr that the stream has ended.
        const soxr_error_t error = soxr_process(
            static_cast<soxr_t>(m_soxr), draining ? nullptr : samples + taken * channels,
            frames - taken, &used, out.data() + before, room, &made);
        // Cut back to what was made, also on an error, so no unwritten samples stay in `out`.
        out.resize(before + made * channels);
        if (error)
            return false;
        taken += used;
        // Drained when a call gives less than it had room for.
        if (draining ? made < room : taken >= frames)
            return true;
    }
}

} // namespace trackfuse::codec
