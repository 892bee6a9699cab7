#include "codec/SplicePoint.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace trackfuse::codec {

namespace {

// How well the waveform at x matches the one `shift` before it; smaller is better. Every
// `stride`-th sample of the window is compared.
double mismatch(const std::vector<float>& signal, std::ptrdiff_t c, std::ptrdiff_t x,
                std::ptrdiff_t shift, std::ptrdiff_t stride)
{
    double difference = 0;
    for (std::ptrdiff_t w = -SplicePoint::window; w < SplicePoint::window; w += stride) {
        for (std::ptrdiff_t ch = 0; ch < c; ++ch) {
            const double here = signal[static_cast<std::size_t>((x + w) * c + ch)];
            const double there = signal[static_cast<std::size_t>((x + w - shift) * c + ch)];
            difference += (here - there) * (here - there);
        }
    }
    // What a listener hears of the jump is the difference itself: where the sound repeats, it
    // is small anywhere; where it does not (noise, speech), it is smallest where it is quiet.
    return difference;
}

} // namespace

std::ptrdiff_t SplicePoint::find(const std::vector<float>& signal, int channels,
                                 std::ptrdiff_t from, std::ptrdiff_t to, std::ptrdiff_t shift)
{
    // A coarse look at every fourth place with every second sample, then every place near
    // the best of those.
    constexpr std::ptrdiff_t coarse = 4;
    double best = std::numeric_limits<double>::max();
    std::ptrdiff_t bestAt = from;
    for (std::ptrdiff_t x = from; x < to; x += coarse) {
        const double score = mismatch(signal, channels, x, shift, 2);
        if (score < best) {
            best = score;
            bestAt = x;
        }
    }
    const std::ptrdiff_t around = bestAt;
    best = std::numeric_limits<double>::max();
    for (std::ptrdiff_t x = std::max(from, around - coarse); x < std::min(to, around + coarse);
         ++x) {
        const double score = mismatch(signal, channels, x, shift, 1);
        if (score < best) {
            best = score;
            bestAt = x;
        }
    }
    return bestAt;
}

std::vector<float> SplicePoint::apply(const std::vector<float>& signal, int channels,
                                      std::ptrdiff_t x, std::ptrdiff_t shift)
{
    std::vector<float> out = signal;
    const std::ptrdiff_t c = channels;
    const auto frames = static_cast<std::ptrdiff_t>(signal.size()) / c;
    // How alike the two sides of the fade are decides its shape: where they are alike the
    // gains add to one; where they are unlike (noise, consonants) their powers do, or the
    // fade would dip by up to 3 dB.
    double cross = 0;
    double here = 1e-12;
    double there = 1e-12;
    for (std::ptrdiff_t i = std::max<std::ptrdiff_t>(x - window, shift); i < x; ++i) {
        if (i - shift >= frames || i >= frames)
            break;
        for (std::ptrdiff_t ch = 0; ch < c; ++ch) {
            const double a = signal[static_cast<std::size_t>(i * c + ch)];
            const double b = signal[static_cast<std::size_t>((i - shift) * c + ch)];
            cross += a * b;
            here += a * a;
            there += b * b;
        }
    }
    const double alike = std::clamp(cross / std::sqrt(here * there), 0.0, 1.0);
    for (std::ptrdiff_t i = x - window; i < frames; ++i) {
        const std::ptrdiff_t source = i - shift;
        if (i < 0 || source < 0 || source >= frames)
            continue;
        double into = 1.0;
        double from = 0.0;
        if (i < x) {
            const double t = double(i - (x - window)) / double(window);
            into = 0.5 - 0.5 * std::cos(M_PI * t);
            from = 1.0 - into;
            const double power = into * into + from * from + 2 * alike * into * from;
            into /= std::sqrt(power);
            from /= std::sqrt(power);
        }
        for (std::ptrdiff_t ch = 0; ch < c; ++ch) {
            const auto at = static_cast<std::size_t>(i * c + ch);
            out[at] = static_cast<float>(from * signal[at] +
                                         into * signal[static_cast<std::size_t>(source * c + ch)]);
        }
    }
    return out;
}

} // namespace trackfuse::codec
