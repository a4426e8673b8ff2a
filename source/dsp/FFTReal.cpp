/*
 * Transforms real blocks to and from the packed spectrum by one of three routes. The constructor
 * settles the length and builds either the twiddles for the pass-based code or, for short lengths,
 * plain cosine and sine tables. A null twiddles pointer therefore selects the direct sums in
 * forward and inverse; otherwise the processor level picks AVX2 or the general passes on each
 * call.
 */
#include "dsp/FFTReal.h"

#include <algorithm>
#include <cmath>

#include "dsp/RealFftAvx2.h"
#include "dsp/RealFftPasses.h"
#include "foundation/SseLevel.h"
#include "foundation/TraceLog.h"

namespace ffft
{
namespace
{
// Comparing with length / 2 keeps the doubling from overflowing. For 1000 it stops at 512, since
// 512 > 500; for 0 or a negative length it returns 1.
int powerOfTwoAtMost (int length)
{
    int power = 1;

    while (power <= length / 2)
        power *= 2;

    return power;
}

bool useAvx2 (int length) noexcept
{
    return length >= realfft::avx2SmallestLength && giSSELevel.load (std::memory_order_relaxed) >= sseLevelAvx2;
}

int checkedLength (int length)
{
    const int power = powerOfTwoAtMost (length);

    if (power != length)
        traceLog ("FFT length %d is not a power of two; using %d", length, power);

    return power;
}
} // namespace

// length is declared before work, so the scratch size is taken from the checked length, not the
// requested one.
FFTReal<float>::FFTReal (int requestedLength)
    : length (checkedLength (requestedLength)),
      work (static_cast<std::size_t> (realfft::scratchLength (length)))
{
    if (length >= realfft::smallestPassLength)
    {
        twiddles = std::make_unique<realfft::RealFftTwiddles> (length);
        return;
    }

    // One full turn in length steps; the direct sums reduce their angle index modulo length to
    // stay in these tables.
    for (int i = 0; i < length; ++i)
    {
        const double angle = 2.0 * M_PI * i / length;
        cosines.push_back (std::cos (angle));
        sines.push_back (std::sin (angle));
    }
}

FFTReal<float>::~FFTReal() = default;

void FFTReal<float>::forward (const float* x, float* f) noexcept
{
    if (twiddles != nullptr && useAvx2 (length))
        realfft::forwardTransformAvx2 (x, f, work.data(), *twiddles);
    else if (twiddles != nullptr)
        realfft::forwardTransform (x, f, work.data(), *twiddles);
    else
        forwardDirect (x, f);
}

void FFTReal<float>::inverse (const float* f, float* x) noexcept
{
    if (twiddles != nullptr && useAvx2 (length))
        realfft::inverseTransformAvx2 (f, x, work.data(), *twiddles);
    else if (twiddles != nullptr)
        realfft::inverseTransform (f, x, work.data(), *twiddles);
    else
        inverseDirect (f, x);
}

// Short lengths: the DFT sums themselves, accumulated in double precision.
void FFTReal<float>::forwardDirect (const float* x, float* f) const noexcept
{
    const int half = length / 2;

    for (int k = 0; k <= half; ++k)
    {
        double re = 0.0, minusIm = 0.0;

        for (int n = 0; n < length; ++n)
        {
            // The angle repeats every length steps: for length 8, k = 3 and n = 5, index 15
            // becomes 7.
            re += x[n] * cosines[static_cast<std::size_t> ((k * n) % length)];
            minusIm += x[n] * sines[static_cast<std::size_t> ((k * n) % length)];
        }

        f[k] = static_cast<float> (re);

        // Bins 0 and half have no imaginary part. Storing one for k = half would write to
        // f[length], past the end.
        if (k > 0 && k < half)
            f[half + k] = static_cast<float> (minusIm);
    }
}

void FFTReal<float>::inverseDirect (const float* f, float* x) noexcept
{
    const int half = length / 2;

    for (int n = 0; n < length; ++n)
    {
        double sum = f[0];

        // At length 1 half is 0, and f[half] would count f[0] a second time.
        if (half > 0)
            sum += (n % 2 == 0 ? 1.0 : -1.0) * f[half];

        // The factor 2 stands for the mirrored bins above half, which are conjugates and are not
        // stored.
        for (int k = 1; k < half; ++k)
            sum += 2.0 * (f[k] * cosines[static_cast<std::size_t> ((k * n) % length)] + f[half + k] * sines[static_cast<std::size_t> ((k * n) % length)]);

        // Results are gathered in work because x may be f, and every output sample needs the whole
        // spectrum.
        work[static_cast<std::size_t> (n)] = static_cast<float> (sum / length);
    }

    std::copy (work.begin(), work.begin() + length, x);
}
} // namespace ffft
