#pragma once

#include <cstddef>
#include <vector>

namespace trackfuse::codec {

// libsoxr at its high quality, streaming interleaved 32-bit float from one rate to another.
class Resampler
{
public:
    Resampler(int fromRate, int toRate, int channels);
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    bool valid() const { return m_soxr != nullptr; }
    // Resamples `frames` sample frames, appending what is ready to `out`. With `frames` 0,
    // drains what is held back.
    bool process(const float* samples, std::size_t frames, std::vector<float>& out);

private:
    void* m_soxr = nullptr;
    double m_ratio = 1;
    int m_channels = 1;
};

} // namespace trackfuse::codec
