/*
 * Chooses the sample at which a window over an impulse starts. findStartOffset takes the offset
 * from the mode: the lag that best matches a reference, the first loud sample, or 0, and then
 * limits it to the samples at hand. The lag search is done in two stages by Correlator: a fast
 * single-precision FFT pass over the lags finds the candidates, and double-precision sums decide
 * between them.
 */
#include "dsp/ImpulseAlignment.h"

#include "dsp/FFTReal.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace impulse_alignment
{
namespace
{
// Relative margin within which single-precision rounding could have put two lags in the wrong
// order.
constexpr double tieTolerance = 1.0e-5;
// Bounds the cost of the exact sums, each of which can run over the whole reference, when many
// lags nearly tie.
constexpr size_t maxConfirmed = 64;

double meanOf (const float* data, size_t count)
{
    return count == 0 ? 0.0 : std::accumulate (data, data + count, 0.0) / static_cast<double> (count);
}

int fftLengthFor (size_t count)
{
    int length = 1;
    while (static_cast<size_t> (length) < count)
        length *= 2;
    return length;
}

/** Correlation of the centred signals and the parts needed to make it exact. */
class Correlator
{
public:
    Correlator (const std::vector<float>& x, const float* r, int rLength)
        : samples (x), reference (r), referenceLength (rLength),
          meanX (meanOf (x.data(), x.size())), meanR (meanOf (r, static_cast<size_t> (rLength)))
    {
        // prefix[i] is the sum of the first i centred samples, so the sum of any tail is one
        // subtraction in tailTerm.
        prefix.resize (x.size() + 1, 0.0);
        for (size_t i = 0; i < x.size(); ++i)
            prefix[i + 1] = prefix[i] + (x[i] - meanX);
    }

    // Product of the two sums of squares, not divided by the counts. It is 0 when either signal is
    // constant, and since it is the same for every lag, the search need not normalise by it.
    double variance() const
    {
        double sx = 0.0, sr = 0.0;
        for (float v : samples)
            sx += (v - meanX) * (v - meanX);
        for (int j = 0; j < referenceLength; ++j)
            sr += (reference[j] - meanR) * (reference[j] - meanR);
        return sx * sr;
    }

    /** c(k) for k = -L .. L at index k + L, the reference part by FFT in single precision. */
    std::vector<double> approximate (const StopCheck& shouldStop) const
    {
        const int length = static_cast<int> (samples.size());
        // Room for both lengths keeps negative lags, which wrap to the end, apart from positive
        // ones. With 6 samples and a reference of 4, n is 16: lags 0 to 5 sit at 0 to 5, and -3 to
        // -1 at 13 to 15.
        const int n = fftLengthFor (samples.size() + static_cast<size_t> (referenceLength));
        std::vector<float> xs (static_cast<size_t> (n), 0.0f), rs (static_cast<size_t> (n), 0.0f);
        for (int i = 0; i < length; ++i)
            xs[static_cast<size_t> (i)] = static_cast<float> (samples[static_cast<size_t> (i)] - meanX);
        for (int j = 0; j < referenceLength; ++j)
            rs[static_cast<size_t> (j)] = static_cast<float> (reference[j] - meanR);

        ffft::FFTReal<float> fft (n);
        std::vector<float> fx (static_cast<size_t> (n)), fr (static_cast<size_t> (n));
        fft.forward (xs.data(), fx.data());
        // An empty result means stopped; a finished one has at least three entries.
        if (shouldStop && shouldStop())
            return {};
        fft.forward (rs.data(), fr.data());

        const int half = n / 2;
        // Bins 0 and half are real and share no slot with an imaginary part, so they are
        // multiplied on their own.
        fx[0] *= fr[0];
        fx[static_cast<size_t> (half)] *= fr[static_cast<size_t> (half)];
        for (int k = 1; k < half; ++k)
        {
            const float xr = fx[static_cast<size_t> (k)], xi = -fx[static_cast<size_t> (half + k)];
            const float rr = fr[static_cast<size_t> (k)], ri = -fr[static_cast<size_t> (half + k)];
            // Multiplies by the conjugate of the reference spectrum, which gives correlation
            // instead of convolution. The imaginary part is negated again for the packed layout.
            fx[static_cast<size_t> (k)] = xr * rr + xi * ri;
            fx[static_cast<size_t> (half + k)] = -(xi * rr - xr * ri);
        }
        fft.inverse (fx.data(), xs.data());

        std::vector<double> c (static_cast<size_t> (2 * length + 1), 0.0);
        for (int k = -referenceLength + 1; k < length; ++k)
        {
            // Lag -2 with n = 16 is read at index 14; with 6 samples it is stored at -2 + 6 = 4.
            const int index = k >= 0 ? k : n + k;
            c[static_cast<size_t> (k + length)] = xs[static_cast<size_t> (index)] - tailTerm (k);
        }
        return c;
    }

    /** c(k) in double precision. */
    double exact (int k) const
    {
        const int length = static_cast<int> (samples.size());
        double sum = 0.0;
        // Starting at -k for negative lags keeps j + k from falling below 0.
        for (int j = std::max (0, -k); j < referenceLength && j + k < length; ++j)
            sum += (samples[static_cast<size_t> (j + k)] - meanX) * (reference[j] - meanR);
        return sum - tailTerm (k);
    }

private:
    /** The part of the reference beyond its length (zero minus its mean). */
    double tailTerm (int k) const
    {
        const int length = static_cast<int> (samples.size());
        const int first = std::max (referenceLength + k, 0);
        if (first >= length)
            return 0.0;
        return meanR * (prefix[static_cast<size_t> (length)] - prefix[static_cast<size_t> (first)]);
    }

    const std::vector<float>& samples;
    const float* reference;
    int referenceLength;
    double meanX, meanR;
    std::vector<double> prefix;
};
} // namespace

// Compares magnitudes, so a reference of opposite polarity matches too. A result of 0 can be a
// real lag, but is also returned for empty or constant input and after a stop.
int findReferenceLag (const std::vector<float>& samples, const float* reference, int referenceLength,
                      const StopCheck& shouldStop)
{
    if (samples.empty() || referenceLength <= 0)
        return 0;

    const Correlator correlator (samples, reference, referenceLength);
    if (correlator.variance() <= 0.0)
        return 0;

    const auto approximate = correlator.approximate (shouldStop);
    if (approximate.empty())
        return 0;

    double largest = 0.0;
    for (double value : approximate)
        largest = std::max (largest, std::abs (value));

    const int length = static_cast<int> (samples.size());
    int best = 0;
    double bestValue = -1.0;
    size_t confirmed = 0;
    for (size_t index = 0; index < approximate.size() && confirmed < maxConfirmed; ++index)
    {
        // With a largest value of 2.0, only lags of at least 1.99998 go on to the exact sum.
        if (std::abs (approximate[index]) < largest * (1.0 - tieTolerance))
            continue;

        const int lag = static_cast<int> (index) - length;
        const double value = std::abs (correlator.exact (lag));
        ++confirmed;
        // Lags are visited in rising order and equal values do not replace the best, so the
        // earliest lag wins a tie. Starting from -1 lets the first candidate in even at 0.
        if (value > bestValue)
        {
            bestValue = value;
            best = lag;
        }
    }
    return best;
}

int findStartOffset (const std::vector<float>& samples, int mode, int windowLength,
                     const float* reference, int referenceLength, const StopCheck& shouldStop)
{
    int offset = 0;
    if (mode == minimumPhase)
    {
        offset = findReferenceLag (samples, reference, referenceLength, shouldStop);
    }
    else if (mode == minimumLatency)
    {
        // The level is absolute, not relative to the peak; an impulse that never reaches 0.1
        // starts at 0.
        const auto first = std::find_if (samples.begin(), samples.end(), [] (float v) { return std::abs (v) >= 0.1f; });
        offset = first == samples.end() ? 0 : static_cast<int> (std::distance (samples.begin(), first));
    }

    // Keeps the window full where the samples allow it: 1000 samples and a window of 256 give 744
    // at the latest. Shorter samples give 0.
    const int latest = std::max (0, static_cast<int> (samples.size()) - windowLength);
    // The lower limit leaves at least one window position on the samples: at -255 a window of 256
    // ends on sample 0.
    return std::clamp (offset, -(windowLength - 1), latest);
}
} // namespace impulse_alignment
