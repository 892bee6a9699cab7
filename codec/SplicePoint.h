#pragma once

#include <cstddef>
#include <vector>

namespace trackfuse::codec {

// Where to take out (or play twice) a few samples so that nothing is heard: the place in a
// stretch where the waveform `shift` samples on looks most like the waveform here, so that
// jumping from one to the other keeps the wave going. Used to fit the next entry on the frame
// grid without doubling or dropping anything audible.
class SplicePoint
{
public:
    // Samples compared on each side of a candidate, and the length of the cross-fade there.
    static constexpr std::ptrdiff_t window = 128;

    // In `signal` (interleaved, `channels`), the x in [from, to) that best matches x - shift.
    // Both x ± window and x - shift ± window must lie inside the signal.
    static std::ptrdiff_t find(const std::vector<float>& signal, int channels, std::ptrdiff_t from,
                               std::ptrdiff_t to, std::ptrdiff_t shift);

    // The spliced signal: out[i] = signal[i] before x, signal[i - shift] from x on, with a short
    // cross-fade ending at x. Positions where i - shift falls outside are left as they are.
    static std::vector<float> apply(const std::vector<float>& signal, int channels,
                                    std::ptrdiff_t x, std::ptrdiff_t shift);
};

} // namespace trackfuse::codec
