/*
 * Rewrites a short stretch around a join, one channel at a time, from linear predictions made on
 * either side of it. `apply` copies the music before and after the stretch, `extend` continues
 * each copy with the coefficients `predictor` finds for it, and the two continuations are
 * cross-faded into a candidate. The signal is written last, once the candidate has been measured
 * against its surroundings, so a refused channel keeps its samples.
 */
#include "codec/EdgeRepair.h"

#include <algorithm>
#include <cmath>

namespace trackfuse::codec {

namespace {

constexpr int order = 16;

// Prediction coefficients of `x` (autocorrelation method, Levinson-Durbin; the result is
// stable, so a prediction fades rather than grows).
std::vector<double> predictor(const std::vector<double>& x)
{
    const std::size_t n = x.size();
    std::vector<double> r(order + 1, 0.0);
    std::vector<double> w(n);
    for (std::size_t i = 0; i < n; ++i)
        w[i] = x[i] * (0.5 - 0.5 * std::cos(2 * M_PI * (double(i) + 0.5) / double(n)));
    for (int lag = 0; lag <= order; ++lag) {
        for (std::size_t i = static_cast<std::size_t>(lag); i < n; ++i)
            r[static_cast<std::size_t>(lag)] += w[i] * w[i - static_cast<std::size_t>(lag)];
    }
    // a[j] weighs the sample j places back; a[0] stays 0 and is not used.
    std::vector<double> a(order + 1, 0.0);
    // Zero energy means silence: the zero coefficients then predict silence, and the division by
    // `error` below is not reached.
    if (r[0] <= 0)
        return a;
    r[0] *= 1.0 + 1e-4; // a floor of white noise keeps the poles off the unit circle
    for (int lag = 1; lag <= order; ++lag) // a little lag window against sharp peaks
        r[static_cast<std::size_t>(lag)] *= std::exp(-0.5 * std::pow(0.01 * lag, 2));
    double error = r[0];
    std::vector<double> previous(order + 1);
    // Each pass raises the predictor from i - 1 to i coefficients, k being the newest. The old set
    // is copied because a[j] and a[i - j] feed each other: at i = 3, a[1] and a[2] each need the
    // other's former value.
    for (int i = 1; i <= order; ++i) {
        double k = r[static_cast<std::size_t>(i)];
        for (int j = 1; j < i; ++j)
            k -= a[static_cast<std::size_t>(j)] * r[static_cast<std::size_t>(i - j)];
        k /= error;
        previous = a;
        a[static_cast<std::size_t>(i)] = k;
        for (int j = 1; j < i; ++j)
            a[static_cast<std::size_t>(j)] = previous[static_cast<std::size_t>(j)] -
                                             k * previous[static_cast<std::size_t>(i - j)];
        error *= 1 - k * k;
        if (error <= 0)
            break;
    }
    return a;
}

// `past` continued by `count` predicted samples, never louder than its loudest.
std::vector<double> extend(const std::vector<double>& past, std::ptrdiff_t count)
{
    const std::vector<double> a = predictor(past);
    double peak = 0;
    for (const double v : past)
        peak = std::max(peak, std::abs(v));
    // Predictions are appended to the past, so later ones build on earlier ones. `past` must hold
    // at least `order` samples.
    std::vector<double> x = past;
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        double next = 0;
        for (int j = 1; j <= order; ++j)
            next += a[static_cast<std::size_t>(j)] * x[x.size() - static_cast<std::size_t>(j)];
        x.push_back(std::clamp(next, -peak, peak));
    }
    return std::vector<double>(x.end() - count, x.end());
}

} // namespace

void EdgeRepair::apply(std::vector<float>& signal, int channels, std::ptrdiff_t junction)
{
    const std::ptrdiff_t c = channels;
    const std::ptrdiff_t frames = static_cast<std::ptrdiff_t>(signal.size()) / c;
    const std::ptrdiff_t from = junction - before;
    const std::ptrdiff_t to = junction + after;
    // The junction needs 1088 samples before it (64 + 1024) and 1152 after it (128 + 1024). This
    // also keeps the level and step reads below inside the signal.
    if (from - history < 0 || to + history > frames)
        return;
    const std::ptrdiff_t length = to - from;
    for (std::ptrdiff_t ch = 0; ch < c; ++ch) {
        auto at = [&](std::ptrdiff_t i) -> float& {
            return signal[static_cast<std::size_t>(i * c + ch)];
        };
        std::vector<double> earlier(static_cast<std::size_t>(history));
        std::vector<double> later(static_cast<std::size_t>(history));
        for (std::ptrdiff_t i = 0; i < history; ++i) {
            earlier[static_cast<std::size_t>(i)] = at(from - history + i);
            later[static_cast<std::size_t>(i)] = at(to + history - 1 - i); // reversed
        }
        const std::vector<double> forward = extend(earlier, length);
        const std::vector<double> backward = extend(later, length);
        std::vector<double> repaired(static_cast<std::size_t>(length));
        // backward[0] belongs just before `to`, hence the mirrored index. The weights sum to one,
        // with g rising from near 0 to near 1.
        for (std::ptrdiff_t i = 0; i < length; ++i) {
            const double g = 0.5 - 0.5 * std::cos(M_PI * (double(i) + 0.5) / double(length));
            repaired[static_cast<std::size_t>(i)] =
                (1 - g) * forward[static_cast<std::size_t>(i)] +
                g * backward[static_cast<std::size_t>(length - 1 - i)];
        }
        // Sound that does not repeat itself (noise, consonants, drum hits) is not predicted:
        // the predictions fade and leave a hole. The repair is kept only where it holds the
        // level of the music around it and steps no more than the edges it replaces.
        double around = 0;
        for (std::ptrdiff_t i = 0; i < levelSpan; ++i)
            around += std::pow(at(from - levelSpan + i), 2) + std::pow(at(to + i), 2);
        around = std::sqrt(around / double(2 * levelSpan));
        double level = 0;
        // Both measures start from the sum of the steps at the two ends, then rise to any larger
        // step inside the stretch.
        double step =
            std::abs(repaired.front() - at(from - 1)) + std::abs(at(to) - repaired.back());
        double ownStep = std::abs(at(from) - at(from - 1)) + std::abs(at(to) - at(to - 1));
        for (std::ptrdiff_t i = 0; i < length; ++i) {
            level += std::pow(repaired[static_cast<std::size_t>(i)], 2);
            if (i > 0) {
                step = std::max(step, std::abs(repaired[static_cast<std::size_t>(i)] -
                                               repaired[static_cast<std::size_t>(i - 1)]));
                ownStep = std::max(ownStep, double(std::abs(at(from + i) - at(from + i - 1))));
            }
        }
        level = std::sqrt(level / double(length));
        // With a level of 0.1 around, a repair under 0.08 is refused. Each channel is judged
        // alone, so one may be repaired and another left.
        if (level < keptLevel * around || step > ownStep)
            continue;
        for (std::ptrdiff_t i = 0; i < length; ++i)
            at(from + i) = static_cast<float>(repaired[static_cast<std::size_t>(i)]);
    }
}

} // namespace trackfuse::codec
