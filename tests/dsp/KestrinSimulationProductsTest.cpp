/*
 * Checks spectrumSumOfProducts at several SIMD levels, then empty sums and the helpers that flush
 * very small values. The reference is the same function called with one product at a time, which
 * the other runs must match bit for bit. The reference itself is compared with complex arithmetic
 * in double precision, since an error common to all paths would pass the first comparison.
 * Operands come from seeded random data, so a failure can be repeated.
 */
#include <gtest/gtest.h>

#include "dsp/SampleBuffer.h"
#include "dsp/BinProducts.h"
#include "foundation/SseLevel.h"
#include "foundation/Utilities.h"
#include "support/ScopedSseLevel.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace
{
using kestrin::test::ScopedSseLevel;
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
    // Bins 0 and half are purely real, and slot half holds the real part of bin half. For size 8,
    // bin 1 is f[1] and f[5], while f[4] is bin 4.
    const int half = size / 2;
    if (k == 0 || k == half)
        return { f[k], 0.0 };
    return { f[k], -static_cast<double> (f[half + k]) };
}

/** The spectra of a sum: count kernels, count inputs and a base, in one buffer. */
struct ProductFixture
{
    // Kernel i is spectrum 2i, its input is 2i + 1 and the base comes last: with size 8 and three
    // products the base starts at float 48 of 56. The products point into the buffer, so it must
    // not be reallocated afterwards.
    ProductFixture (int size, int count) : fftSize (size), numProducts (count)
    {
        const ScopedSseLevel sse (2);   // 16-byte aligned, as the convolution's buffers
        buffer.allocate (size * (2 * count + 1));
        fillRandom (buffer, static_cast<unsigned> (size * 31 + count));
        for (int i = 0; i < count; ++i)
            products.push_back ({ spectrum (2 * i), spectrum (2 * i + 1) });
    }

    float* spectrum (int index) { return buffer.data() + index * fftSize; }
    const float* base() { return spectrum (2 * numProducts); }

    int fftSize, numProducts;
    SampleBuffer buffer;
    std::vector<SpectrumProduct> products;
};

enum class BaseKind { none, separate, inPlace };

std::vector<float> sumWithLevel (int level, ProductFixture& fixture, BaseKind kind)
{
    const ScopedSseLevel sse (level);
    SampleBuffer result (fixture.fftSize);
    // The result starts as a copy of the base for each kind. In place needs it there, and without
    // a base it is leftover data that the sum must overwrite, not add to.
    std::copy (fixture.base(), fixture.base() + fixture.fftSize, result.data());
    const float* base = kind == BaseKind::none ? nullptr : kind == BaseKind::inPlace ? result.data() : fixture.base();
    spectrumSumOfProducts (fixture.products.data(), fixture.numProducts, base, result.data(), fixture.fftSize);
    return { result.data(), result.data() + fixture.fftSize };
}

/** The sum taken one product a pass, each pass adding to the last one's result. */
std::vector<float> sumProductByProduct (ProductFixture& fixture, BaseKind kind)
{
    SampleBuffer result (fixture.fftSize);
    std::copy (fixture.base(), fixture.base() + fixture.fftSize, result.data());
    for (int i = 0; i < fixture.numProducts; ++i)
    {
        // Only the first pass can go without a base, as later passes must add to what is already
        // there. Separate and in place come to the same thing here.
        const float* base = i == 0 && kind == BaseKind::none ? nullptr : result.data();
        spectrumSumOfProducts (&fixture.products[static_cast<size_t> (i)], 1, base, result.data(), fixture.fftSize);
    }
    return { result.data(), result.data() + fixture.fftSize };
}
} // namespace

TEST (KestrinSimulationSpectrum, EveryPathGivesTheSameSumsOfProductsAsOneProductAPass)
{
    // Levels 0 and 2 are run regardless of the CPU, the AVX2 level only where it is present.
    std::vector<int> levels { 0, 2 };
    if (getSseLevel() >= sseLevelAvx2)
        levels.push_back (sseLevelAvx2);

    for (const int size : { 8, 16, 64, 512, 2048 })
        for (const int count : { 1, 3, 7, 21 })
            for (const auto kind : { BaseKind::none, BaseKind::separate, BaseKind::inPlace })
            {
                ProductFixture fixture (size, count);
                ASSERT_EQ (reinterpret_cast<std::uintptr_t> (fixture.buffer.data()) % 16, 0u);
                const auto reference = sumProductByProduct (fixture, kind);
                const auto what = "size " + std::to_string (size) + " products " + std::to_string (count) + " base "
                                + std::to_string (static_cast<int> (kind));

                // Compares floats exactly, so the paths must round alike. A path that fused a
                // multiplication with an addition could fail here.
                for (const int level : levels)
                    ASSERT_EQ (sumWithLevel (level, fixture, kind), reference) << what << " level " << level;

                for (int k = 0; k <= size / 2; ++k)
                {
                    std::complex<double> expected = kind == BaseKind::none ? 0.0 : bin (fixture.base(), size, k);
                    for (int i = 0; i < count; ++i)
                        expected += bin (fixture.spectrum (2 * i), size, k) * bin (fixture.spectrum (2 * i + 1), size, k);
                    const auto actual = bin (reference.data(), size, k);
                    // The tolerance grows with the number of rounded products: 1e-5 for one,
                    // 2.1e-4 for 21.
                    EXPECT_NEAR (actual.real(), expected.real(), 1e-5 * count) << what << " bin " << k;
                    EXPECT_NEAR (actual.imag(), expected.imag(), 1e-5 * count) << what << " bin " << k;
                }
            }
}

TEST (KestrinSimulationSpectrum, AnEmptySumIsTheBaseOrSilence)
{
    SampleBuffer base (16), y (16);
    fillRandom (base, 5);
    // Random content in y shows that the call really writes the base, and later the zeros.
    fillRandom (y, 6);
    spectrumSumOfProducts (nullptr, 0, base.data(), y.data(), 16);
    EXPECT_TRUE (std::equal (y.data(), y.data() + 16, base.data()));
    spectrumSumOfProducts (nullptr, 0, nullptr, y.data(), 16);
    EXPECT_TRUE (std::all_of (y.data(), y.data() + 16, [] (float v) { return v == 0.0f; }));
}

TEST (KestrinSimulationSpectrum, FlushRulesZeroOnlyTinyDenormalAndNanValues)
{
    struct Case { float in, tiny, denormal; };
    // The tiny limit lies between 1e-12 and 2e-12 in magnitude. The denormal rule also clears
    // 1.1754944e-38, the smallest normal float, but keeps 1.2e-38.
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

    // NaN compares unequal to everything, so this passes only if the value was replaced.
    float nan = std::nanf ("");
    flushDenormal (nan);
    EXPECT_EQ (nan, 0.0f);
}
