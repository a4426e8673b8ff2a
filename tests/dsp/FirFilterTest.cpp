/*
 * Checks the FPU and SSE versions of the FIR filter against their own coefficients, a direct
 * convolution in double precision and each other's general and simplified forms. Each variant
 * supplies factories that return the common base type, so one helper can feed samples through
 * either form. Reset and unusable constructor arguments are covered as well.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dsp/CFIRFilter_Simplified_fpu.h"
#include "dsp/CFIRFilter_Simplified_sse.h"
#include "support/RandomSignal.h"

namespace
{
using kestrin::test::randomSamples;
using Filter = std::unique_ptr<CFIRFilter_gen>;

struct Variant
{
    const char* name;
    // Plain function pointers suffice because the lambdas in the table capture nothing.
    Filter (*makeGeneral) (int taps, const float* coefficients);
    Filter (*makeSimplified) (const float* coefficients);
};

const Variant variants[] = {
    { "fpu",
      [] (int taps, const float* c) { return Filter (std::make_unique<CFIRFilter_fpu> (taps, c)); },
      [] (const float* c) { return Filter (std::make_unique<CFIRFilter_Simplified_fpu> (c)); } },
    { "sse",
      [] (int taps, const float* c) { return Filter (std::make_unique<CFIRFilter_sse> (taps, c)); },
      [] (const float* c) { return Filter (std::make_unique<CFIRFilter_Simplified_sse> (c)); } },
};

// Tap counts below, at and around whole groups of four.
const int tapCounts[] = { 1, 2, 3, 4, 5, 7, 8, 12, 13, 17 };

// The filter keeps its history between calls, so a second run continues from the first unless it
// is reset.
std::vector<float> run (CFIRFilter_gen& filter, const std::vector<float>& input)
{
    std::vector<float> output;

    for (const float x : input)
        output.push_back (filter.processSample (x));

    return output;
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique.
std::string variantName (const ::testing::TestParamInfo<Variant>& param)
{
    return param.param.name;
}

class FirFilter : public ::testing::TestWithParam<Variant>
{
};
} // namespace

TEST_P (FirFilter, ImpulseResponseIsTheCoefficients)
{
    for (const int taps : tapCounts)
    {
        SCOPED_TRACE (taps);
        const auto coefficients = randomSamples (static_cast<size_t> (taps), static_cast<unsigned> (taps));
        auto filter = GetParam().makeGeneral (taps, coefficients.data());
        // The tail after the response shows that old samples leave the history. With 4 taps there
        // are 17 samples: the response fills outputs 2 to 5, and 6 to 16 must be zero.
        std::vector<float> impulse (static_cast<size_t> (3 * taps + 5), 0.0f);
        impulse[2] = 1.0f;
        const auto output = run (*filter, impulse);

        for (size_t k = 0; k < output.size(); ++k)
            EXPECT_EQ (output[k], k >= 2 && k - 2 < coefficients.size() ? coefficients[k - 2] : 0.0f) << "output " << k;
    }
}

TEST_P (FirFilter, LongNoiseRunMatchesDirectConvolution)
{
    for (const int taps : tapCounts)
    {
        SCOPED_TRACE (taps);
        const auto coefficients = randomSamples (static_cast<size_t> (taps), 100u + static_cast<unsigned> (taps));
        const auto input = randomSamples (1000, 7);
        auto filter = GetParam().makeGeneral (taps, coefficients.data());
        const auto output = run (*filter, input);

        for (size_t i = 0; i < input.size(); ++i)
        {
            double expected = 0.0;

            // The bound k <= i treats input before the start as zero, matching a filter with an
            // empty history.
            for (size_t k = 0; k < coefficients.size() && k <= i; ++k)
                expected += static_cast<double> (coefficients[k]) * input[i - k];

            ASSERT_NEAR (output[i], expected, 2.0e-6) << "output " << i;
        }
    }
}

TEST_P (FirFilter, SimplifiedFilterEqualsSevenTapFilterWithOnlyItsLastTap)
{
    // With only the last tap set, the filter is a delay of six samples and a gain: output 6 is
    // input 0 times 0.4997739792, and outputs 0 to 5 are zero.
    const float coefficients[7] = { 0, 0, 0, 0, 0, 0, 0.4997739792f };
    auto simplified = GetParam().makeSimplified (coefficients);
    auto general = GetParam().makeGeneral (7, coefficients);
    const auto input = randomSamples (100, 9);
    const auto expected = run (*general, input);
    const auto output = run (*simplified, input);

    for (size_t i = 0; i < input.size(); ++i)
    {
        // Exact comparison is possible because only one product is non-zero, so the order of
        // summation cannot change the rounding.
        ASSERT_EQ (output[i], expected[i]) << "output " << i;
        ASSERT_EQ (output[i], i >= 6 ? coefficients[6] * input[i - 6] : 0.0f) << "output " << i;
    }
}

TEST_P (FirFilter, ZeroInputAfterResetGivesExactZeros)
{
    const auto coefficients = randomSamples (13, 4);
    Filter filters[] = { GetParam().makeGeneral (13, coefficients.data()), GetParam().makeSimplified (coefficients.data()) };

    for (auto& filter : filters)
    {
        run (*filter, randomSamples (50, 6));
        filter->reset();

        // The 30 zeros outlast the 13 taps, so anything left in the history would reach the
        // output.
        for (const float value : run (*filter, std::vector<float> (30, 0.0f)))
            ASSERT_EQ (value, 0.0f);
    }
}

TEST_P (FirFilter, UnusableArgumentsGiveASilentFilter)
{
    const float coefficients[] = { 1.0f, 2.0f };
    // A zero count, a negative count and a null pointer. The coefficients passed with the bad
    // counts are non-zero, so reading them would be heard.
    Filter filters[] = { GetParam().makeGeneral (0, coefficients), GetParam().makeGeneral (-3, coefficients),
                         GetParam().makeGeneral (2, nullptr) };

    for (auto& filter : filters)
        for (const float value : run (*filter, randomSamples (10, 2)))
            ASSERT_EQ (value, 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Variants, FirFilter, ::testing::ValuesIn (variants), variantName);
