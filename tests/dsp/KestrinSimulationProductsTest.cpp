#include <gtest/gtest.h>

#include "dsp/SampleBuffer.h"
#include "dsp/BinProducts.h"
#include "foundation/SseLevel.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <random>

namespace
{
class ScopedSseLevel
{
public:
    explicit ScopedSseLevel (int level) : previous (giSSELevel.exchange (level)) {}
    ~ScopedSseLevel() { giSSELevel = previous; }

private:
    int previous;
};

void fillRandom (SampleBuffer& buffer, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-2.0f, 2.0f);
    for (int k = 0; k < buffer.size(); ++k)
        buffer.data()[k] = distribution (generator);
}

/** Bin k of a packed spectrum as a complex number (the layout stores -Im). */
std::complex<double> bin (const float* f, int size, int k)
{
    const int half = size / 2;
    if (k == 0 || k == half)
        return { f[k], 0.0 };
    return { f[k], -static_cast<double> (f[half + k]) };
}

SampleBuffer multiplyWithLevel (int level, bool accumulate, const SampleBuffer& a, const SampleBuffer& b,
                           const SampleBuffer& start)
{
    const ScopedSseLevel sse (level);
    SampleBuffer result (a.size());
    std::copy (start.data(), start.data() + start.size(), result.data());
    if (accumulate)
        spectrumMultiplyAdd (a.data(), b.data(), result.data(), a.size());
    else
        spectrumMultiply (a.data(), b.data(), result.data(), a.size());
    return result;
}
} // namespace

TEST (KestrinSimulationSpectrum, SseAndPlainProductsAreEqualAndMatchComplexProducts)
{
    for (const int size : { 8, 64, 2048, 8192 })
        for (const bool accumulate : { false, true })
        {
            const ScopedSseLevel sse (2);
            SampleBuffer a (size), b (size), start (size);
            ASSERT_EQ (reinterpret_cast<std::uintptr_t> (a.data()) % 16, 0u);
            fillRandom (a, 1u + static_cast<unsigned> (size));
            fillRandom (b, 2u + static_cast<unsigned> (size));
            fillRandom (start, 3u + static_cast<unsigned> (size));

            const auto plain = multiplyWithLevel (0, accumulate, a, b, start);
            const auto simd = multiplyWithLevel (2, accumulate, a, b, start);

            for (int k = 0; k < size; ++k)
                ASSERT_EQ (plain.data()[k], simd.data()[k]) << "size " << size << " index " << k;

            for (int k = 0; k <= size / 2; ++k)
            {
                const auto expected = bin (a.data(), size, k) * bin (b.data(), size, k)
                                    + (accumulate ? bin (start.data(), size, k) : std::complex<double>());
                const auto actual = bin (simd.data(), size, k);
                EXPECT_NEAR (actual.real(), expected.real(), 1e-5) << "size " << size << " bin " << k;
                EXPECT_NEAR (actual.imag(), expected.imag(), 1e-5) << "size " << size << " bin " << k;
            }
        }
}

TEST (KestrinSimulationSpectrum, FlushRulesZeroOnlyTinyDenormalAndNanValues)
{
    struct Case { float in, tiny, denormal; };
    const Case cases[] = {
        { 1.0e-12f, 0.0f, 1.0e-12f },
        { -2.0e-12f, -2.0e-12f, -2.0e-12f },
        { 1.0e-39f, 0.0f, 0.0f },
        { -1.1754944e-38f, 0.0f, 0.0f },
        { 1.2e-38f, 0.0f, 1.2e-38f },
        { 0.25f, 0.25f, 0.25f },
    };
    for (const auto& c : cases)
    {
        float tiny = c.in, denormal = c.in;
        flushTiny (tiny);
        flushDenormal (denormal);
        EXPECT_EQ (tiny, c.tiny) << c.in;
        EXPECT_EQ (denormal, c.denormal) << c.in;
    }

    float nan = std::nanf ("");
    flushDenormal (nan);
    EXPECT_EQ (nan, 0.0f);
}
