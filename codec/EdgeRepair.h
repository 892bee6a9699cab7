#pragma once

#include <cstddef>
#include <vector>

namespace trackfuse::codec {

// Each file's encoder saw silence beyond the file's ends, so its decoded music is off for a
// few dozen samples at each end; joined back to back those two damaged edges make a small
// click. This replaces them: the earlier side's waveform is predicted forward and the later
// side's backward (linear prediction from the clean music on each side), and the two
// predictions are cross-faded across the damaged stretch. Where the predictions lose the
// music's level or step more than the damaged edges do, the edges are left as they are.
class EdgeRepair
{
public:
    // Samples replaced before and after the junction.
    static constexpr std::ptrdiff_t before = 64;
    static constexpr std::ptrdiff_t after = 128;
    // Samples each prediction learns from.
    static constexpr std::ptrdiff_t history = 1024;
    // Samples on each side whose level the repair must hold, and how much of it.
    static constexpr std::ptrdiff_t levelSpan = 256;
    static constexpr double keptLevel = 0.8;

    // `signal` is interleaved with `channels`; the earlier music ends at sample `junction`.
    // Does nothing when there is not enough clean music on either side.
    static void apply(std::vector<float>& signal, int channels, std::ptrdiff_t junction);
};

} // namespace trackfuse::codec
