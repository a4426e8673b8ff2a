/*
 * Tabulates at construction the rotations of a real FFT in three layouts: blocks of four
 * butterflies for the first pass, one run of numbers for the middle passes, and split arrays for
 * the real-spectrum step.
 */
#include "dsp/RealFftTwiddles.h"

#include <cmath>

namespace realfft
{
namespace
{
struct Rotation
{
    float re, im;
};

/** exp (-2 pi i numerator / denominator). */
Rotation rotation (long numerator, long denominator)
{
    const double angle = -2.0 * M_PI * static_cast<double> (numerator) / static_cast<double> (denominator);
    return { static_cast<float> (std::cos (angle)), static_cast<float> (std::sin (angle)) };
}
} // namespace

RealFftTwiddles::RealFftTwiddles (int realLength)
    : complexSize (realLength / 2)
{
    const int quarter = complexSize / 4;
    firstPass.resize (static_cast<std::size_t> (6 * quarter));

    for (int p = 0; p < quarter; ++p)
    {
        // Butterfly p = 5 falls in group 1, slot 1, so its w^2 has the real part at 24 + 1 + 8 =
        // 33 and the imaginary part at 37.
        float* group = firstPass.data() + (p / 4) * firstPassTwiddlesPerGroup + p % 4;

        for (int power = 1; power <= 3; ++power)
        {
            const auto w = rotation (power * p, complexSize);
            group[8 * (power - 1)] = w.re;
            group[8 * (power - 1) + 4] = w.im;
        }
    }

    // M = 256 gives passes for n = 64 and 16, M = 16 gives none.
    for (int n = complexSize / 4; n > 8; n /= 4, ++middlePassCount)
        for (int p = 0; p < n / 4; ++p)
            for (int power = 1; power <= 3; ++power)
            {
                const auto w = rotation (power * p, n);
                middlePasses.push_back (w.re);
                middlePasses.push_back (w.im);
            }

    // Index k - 1 holds the factor for k.
    for (int k = 1; k <= complexSize / 2; ++k)
    {
        const auto w = rotation (k, realLength);
        realRe.push_back (w.re);
        realIm.push_back (w.im);
    }
}
} // namespace realfft
