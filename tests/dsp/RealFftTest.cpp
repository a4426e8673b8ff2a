/*
 * Measures a real-input FFT against DFT sums in double precision and against itself. The two
 * reference functions set the packed layout the tests rely on: slots 0 to N/2 hold the cosine
 * sums, the slots above them the sine sums. Lengths up to 8192 are compared with these sums
 * through relativeError; the longer ones rest on round trips and on signals whose spectrum is
 * known in closed form. Where two ways of computing one transform meet, the values must be equal,
 * with no tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <cstddef>
#include <vector>

#include "dsp/FFT_float.h"
#include "dsp/FixedFft2048.h"
#include "foundation/SseLevel.h"
#include "foundation/Utilities.h"
#include "support/RandomSignal.h"
#include "support/ScopedSseLevel.h"

namespace
{
using kestrin::test::randomSamples;
using Samples = std::vector<float>;

/** Packed spectrum of x by the DFT sums in double precision. */
std::vector<double> referenceSpectrum (const Samples& x)
{
    const auto length = x.size();
    const auto half = length / 2;
    std::vector<double> f (length, 0.0);

    for (std::size_t k = 0; k <= half; ++k)
    {
        double re = 0.0, minusIm = 0.0;

        for (std::size_t n = 0; n < length; ++n)
        {
            // The product is reduced modulo N before it becomes an angle, which keeps the angle
            // below one turn and its rounding error small. With N = 8, k = 3, n = 7, 21 becomes 5,
            // the same point on the circle.
            const double angle = 2.0 * M_PI * static_cast<double> ((k * n) % length) / static_cast<double> (length);
            re += x[n] * std::cos (angle);
            minusIm += x[n] * std::sin (angle);
        }

        f[k] = re;

        // The sine sums of bins 0 and N/2 are zero and get no slot, so N values suffice. With N =
        // 8, slots 0 to 4 hold cosine sums and slots 5 to 7 the sine sums of bins 1 to 3.
        if (k > 0 && k < half)
            f[half + k] = minusIm;
    }

    return f;
}

/** Inverse of a packed spectrum by the DFT sums in double precision, divided by N. */
std::vector<double> referenceInverse (const Samples& f)
{
    const auto length = f.size();
    const auto half = length / 2;
    std::vector<double> x (length, 0.0);

    for (std::size_t n = 0; n < length; ++n)
    {
        // At length 1 the half is 0 and f[half] is f[0] again; without the check it would count
        // twice.
        double sum = f[0] + (half > 0 ? (n % 2 == 0 ? 1.0 : -1.0) * f[half] : 0.0);

        for (std::size_t k = 1; k < half; ++k)
        {
            const double angle = 2.0 * M_PI * static_cast<double> ((k * n) % length) / static_cast<double> (length);
            // The factor 2 stands for the mirrored bin N - k, which the packed layout leaves out.
            // The sine term is added because its slot holds the negated imaginary part.
            sum += 2.0 * (f[k] * std::cos (angle) + f[half + k] * std::sin (angle));
        }

        x[n] = sum / static_cast<double> (length);
    }

    return x;
}

/** ||actual - expected|| / ||expected|| in the Euclidean norm. */
template <typename Expected>
double relativeError (const Samples& actual, const Expected& expected)
{
    double error = 0.0, norm = 0.0;

    for (std::size_t i = 0; i < actual.size(); ++i)
    {
        error += (actual[i] - expected[i]) * (actual[i] - expected[i]);
        // The expected values must not all be zero: the quotient is then infinite or NaN, and the
        // EXPECT_LT of the callers fails.
        norm += static_cast<double> (expected[i]) * expected[i];
    }

    return std::sqrt (error / norm);
}

class RealFftSizes : public testing::TestWithParam<int>
{
};

TEST_P (RealFftSizes, ForwardMatchesDoublePrecisionDft)
{
    const int length = GetParam();
    FFT_Real_Lib::FFT_float fft (length);
    const auto x = randomSamples (length, 1u);
    const auto input = x;
    Samples f (x.size());

    fft.forward (x.data(), f.data());

    EXPECT_LT (relativeError (f, referenceSpectrum (x)), 1e-6);
    EXPECT_EQ (x, input);
}

TEST_P (RealFftSizes, InverseMatchesDoublePrecisionDftDividedByLength)
{
    const int length = GetParam();
    FFT_Real_Lib::FFT_float fft (length);
    // Random numbers serve directly as a spectrum, since N packed values of any size describe some
    // real signal of length N.
    const auto f = randomSamples (length, 2u);
    Samples x (f.size());

    fft.inverse (f.data(), x.data());

    EXPECT_LT (relativeError (x, referenceInverse (f)), 1e-6);
}

// The reference sums take about N * N steps, 67 million at 8192, which limits the lengths here.
INSTANTIATE_TEST_SUITE_P (PowersOfTwo, RealFftSizes, testing::Values (1, 2, 4, 8, 16, 32, 64, 128, 512, 2048, 4096, 8192));

class RealFftLargeSizes : public testing::TestWithParam<int>
{
};

TEST_P (RealFftLargeSizes, RoundTripReturnsInput)
{
    const int length = GetParam();
    FFT_Real_Lib::FFT_float fft (length);
    const auto x = randomSamples (length, 3u);
    Samples f (x.size()), y (x.size());

    fft.forward (x.data(), f.data());
    fft.inverse (f.data(), y.data());

    EXPECT_LT (relativeError (y, x), 1e-6);
}

TEST_P (RealFftLargeSizes, InverseMayWriteOverItsSpectrum)
{
    const int length = GetParam();
    FFT_Real_Lib::FFT_float fft (length);
    const auto f = randomSamples (length, 4u);
    Samples separate (f.size());
    auto inPlace = f;

    fft.inverse (f.data(), separate.data());
    fft.inverse (inPlace.data(), inPlace.data());

    EXPECT_EQ (inPlace, separate);
}

TEST_P (RealFftLargeSizes, DelayedDeltaGivesRotationInPackedLayout)
{
    const int length = GetParam();
    const int half = length / 2;
    FFT_Real_Lib::FFT_float fft (length);

    // The remainders keep the delays inside short signals: length 8 gives 0, 1, 5 and 7, length 1
    // gives 0 four times.
    for (const int delay : { 0, 1 % length, 37 % length, length - 1 })
    {
        Samples x (static_cast<std::size_t> (length), 0.0f), f (x.size());
        x[static_cast<std::size_t> (delay)] = 1.0f;

        fft.forward (x.data(), f.data());

        for (int k = 0; k <= half; ++k)
        {
            // The largest product, 32768 * 65535 = 2147450880, still fits a long of 32 bits.
            const double angle = 2.0 * M_PI * static_cast<double> ((static_cast<long> (k) * delay) % length) / length;
            ASSERT_NEAR (f[static_cast<std::size_t> (k)], std::cos (angle), 2e-6) << "delay " << delay << " bin " << k;

            if (k > 0 && k < half)
            {
                ASSERT_NEAR (f[static_cast<std::size_t> (half + k)], std::sin (angle), 2e-6) << "delay " << delay << " bin " << k;
            }
        }
    }
}

TEST_P (RealFftLargeSizes, ConstantHasOnlyDcBin)
{
    const int length = GetParam();
    FFT_Real_Lib::FFT_float fft (length);
    const Samples x (static_cast<std::size_t> (length), 0.25f);
    Samples f (x.size());

    fft.forward (x.data(), f.data());

    EXPECT_FLOAT_EQ (f[0], 0.25f * static_cast<float> (length));

    for (std::size_t i = 1; i < f.size(); ++i)
        ASSERT_NEAR (f[i], 0.0f, 1e-4f) << "index " << i;
}

INSTANTIATE_TEST_SUITE_P (PartitionSizes, RealFftLargeSizes, testing::Values (1, 2, 4, 8, 32, 2048, 4096, 8192, 16384, 32768, 65536));

TEST (RealFft, LengthThatIsNotAPowerOfTwoIsRoundedDown)
{
    for (const auto& [requested, expected] : { std::pair { 3000, 2048 }, { 0, 1 }, { -5, 1 }, { 3, 2 } })
        EXPECT_EQ (FFT_Real_Lib::FFT_float (requested).getLength(), expected) << "requested " << requested;
}

/** The forward transform of x and the inverse of spectrum (written over a copy of it) at an SSE level. */
std::pair<Samples, Samples> transformsAtLevel (int level, const Samples& x, const Samples& spectrum)
{
    // Declared before fft, so that building the transform and running it both fall within the
    // scope of the level.
    const kestrin::test::ScopedSseLevel scopedLevel (level);
    FFT_Real_Lib::FFT_float fft (static_cast<int> (x.size()));
    Samples forward (x.size()), inverse = spectrum;
    fft.forward (x.data(), forward.data());
    fft.inverse (inverse.data(), inverse.data());
    return { forward, inverse };
}

TEST (RealFft, Avx2PassesGiveTheSsePassesValues)
{
    if (getSseLevel() < sseLevelAvx2)
        GTEST_SKIP() << "this CPU lacks AVX2";

    // Complex sizes with an even and an odd number of radix-4 passes, one with a four-lane middle pass only.
    for (const int size : { 64, 128, 256, 512, 1024, 2048, 4096, 65536 })
    {
        const auto x = randomSamples (size, 7u + static_cast<unsigned> (size));
        const auto spectrum = randomSamples (size, 8u + static_cast<unsigned> (size));
        // The pairs compare element by element without tolerance, so a change in the order of
        // roundings in one path alone can fail here.
        EXPECT_EQ (transformsAtLevel (sseLevelAvx2, x, spectrum), transformsAtLevel (2, x, spectrum)) << "size " << size;
    }
}

TEST (FixedFft2048, InverseEqualsGeneralTransform)
{
    FixedFft2048 fixed;
    FFT_Real_Lib::FFT_float general (FixedFft2048::length);
    const auto f = randomSamples (FixedFft2048::length, 5u);
    Samples expected (f.size()), actual (f.size());

    general.inverse (f.data(), expected.data());
    fixed.inverse (f.data(), actual.data());

    EXPECT_EQ (actual, expected);
}
} // namespace
