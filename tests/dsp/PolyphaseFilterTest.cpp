/*
 * Checks two implementations of a factor-two half-band resampler, plain and SSE, against the
 * shared table of taps and against each other. Several tests push a signal through convert, which
 * cuts it into uneven blocks and so depends on the filter keeping its history between calls. A
 * filter that takes a second, unrelated signal is reset first, or the tail of the previous one
 * would leak into the new output. Expected impulse responses are read straight from the taps,
 * doubled for upsampling and unscaled for downsampling.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "dsp/CFIRFilter_Polyphase_fpu.h"
#include "dsp/CFIRFilter_Polyphase_sse.h"
#include "dsp/HalfBandCoefficients.h"
#include "support/RandomSignal.h"

namespace
{
using kestrin::test::randomSamples;
using Polyphase = std::unique_ptr<CFIRFilter_Polyphase_gen>;

struct Variant
{
    const char* name;
    // Each call builds a new filter, so one test can hold several with separate histories.
    Polyphase (*make)();
};

const Variant variants[] = {
    { "fpu", [] { return Polyphase (std::make_unique<CFIRFilter_Polyphase_fpu>()); } },
    { "sse", [] { return Polyphase (std::make_unique<CFIRFilter_Polyphase_sse>()); } },
};

// Uneven block lengths, so every test also checks that blocks join into one stream.
const int blockLengths[] = { 5, 1, 9, 2, 16, 3 };

enum class Direction { up, down };

void convertBlock (CFIRFilter_Polyphase_gen& filter, Direction direction, int n, float* out, const float* in)
{
    if (direction == Direction::up)
        filter.upsample (n, out, in);
    else
        filter.downsample (n, out, in);
}

/** Converts the whole of input in blocks of the lengths above (counted in samples at
    the lower rate) and returns the output. */
std::vector<float> convert (CFIRFilter_Polyphase_gen& filter, Direction direction, const std::vector<float>& input)
{
    const bool up = direction == Direction::up;
    // Downsampling takes two inputs for each output, so an odd last input sample is left out.
    const size_t lowRateLength = up ? input.size() : input.size() / 2;
    std::vector<float> output (up ? 2 * lowRateLength : lowRateLength);

    for (size_t done = 0, block = 0; done < lowRateLength; ++block)
    {
        // The lengths repeat in a cycle and the last block is cut to what is left: 40 samples go
        // in as 5, 1, 9, 2, 16, 3 and then 4.
        const auto n = std::min (static_cast<size_t> (blockLengths[block % std::size (blockLengths)]), lowRateLength - done);

        // Both offsets follow from the low-rate count. After 5 samples, upsampling reads from 5
        // and writes from 10; downsampling reads from 10 and writes from 5.
        convertBlock (filter, direction, static_cast<int> (n), output.data() + (up ? 2 * done : done),
                      input.data() + (up ? done : 2 * done));

        done += n;
    }

    return output;
}

// Indexes outside the table give zero, so a test can state the expected value of outputs before
// the impulse arrives and after its tail has ended.
float tap (long k)
{
    return k >= 0 && k < halfBandTaps ? halfBandCoefficients[static_cast<size_t> (k)] : 0.0f;
}

std::vector<float> impulseAt (size_t position, size_t length)
{
    std::vector<float> signal (length, 0.0f);
    signal[position] = 1.0f;
    return signal;
}

std::string variantName (const ::testing::TestParamInfo<Variant>& param)
{
    return param.param.name;
}

class PolyphaseFilter : public ::testing::TestWithParam<Variant>
{
protected:
    // GoogleTest constructs a fixture object per test, so no filter history passes from one test
    // to another.
    Polyphase filter = GetParam().make();
};
} // namespace

TEST_P (PolyphaseFilter, UpsampledImpulseIsTwiceTheHalfBandTaps)
{
    const size_t impulse = 7;
    const auto output = convert (*filter, Direction::up, impulseAt (impulse, 40));

    // Input 7 lands at output 14, which must be twice tap 0; output 13 asks for tap -1 and so must
    // be zero.
    for (size_t k = 0; k < output.size(); ++k)
        EXPECT_EQ (output[k], 2.0f * tap (static_cast<long> (k) - 2 * static_cast<long> (impulse))) << "output " << k;
}

TEST_P (PolyphaseFilter, DownsampledImpulseIsTheHalfBandTapsAtEvenPositions)
{
    // The two positions cover both members of an input pair. An impulse at 14 brings out the even
    // taps, starting with tap 0 at output 7, and one at 15 the odd taps, starting with tap 1 at
    // output 8.
    for (const size_t impulse : { 14, 15 })
    {
        SCOPED_TRACE (impulse);
        filter->reset();
        const auto output = convert (*filter, Direction::down, impulseAt (impulse, 80));

        for (size_t i = 0; i < output.size(); ++i)
            EXPECT_EQ (output[i], tap (2 * static_cast<long> (i) - static_cast<long> (impulse))) << "output " << i;
    }
}

TEST_P (PolyphaseFilter, UpsampledConstantSettlesToTwiceTheSumOfEachPhase)
{
    for (const float level : { 1.0f, -0.5f, 3.0f })
    {
        SCOPED_TRACE (level);
        filter->reset();
        const auto output = convert (*filter, Direction::up, std::vector<float> (64, level));

        // Even and odd outputs settle to different sums, about 0.00045 below and above the level,
        // so they are checked separately. Output 30 belongs to input 15, by which time the start
        // of the signal must have left the filter.
        for (size_t k = 30; k < output.size(); k += 2)
        {
            EXPECT_NEAR (output[k], 0.9995479584f * level, 1.0e-6f * std::abs (level));
            EXPECT_NEAR (output[k + 1], 1.0004519669f * level, 1.0e-6f * std::abs (level));
        }
    }
}

TEST_P (PolyphaseFilter, UpThenDownReturnsSlowSineTwelveSamplesLater)
{
    // The delay counts samples at the lower rate. Checking starts at 24, past the onset, which
    // also keeps i - delay from wrapping below zero in unsigned arithmetic.
    const size_t delay = 12, settled = 24;
    const float amplitude = 0.8f;

    for (const double cyclesPerSample : { 0.002, 0.01, 0.02 })
    {
        SCOPED_TRACE (cyclesPerSample);
        std::vector<float> sine (2000);

        for (size_t i = 0; i < sine.size(); ++i)
            sine[i] = amplitude * static_cast<float> (std::sin (2.0 * M_PI * cyclesPerSample * static_cast<double> (i)));

        // Each direction runs on its own filter object. The downsampler is new for each frequency,
        // while the fixture's filter is reset for the next one.
        auto downsampler = GetParam().make();
        const auto returned = convert (*downsampler, Direction::down, convert (*filter, Direction::up, sine));
        filter->reset();

        for (size_t i = settled; i < returned.size(); ++i)
            ASSERT_NEAR (returned[i], sine[i - delay], 0.0005f * amplitude) << "sample " << i;
    }
}

TEST_P (PolyphaseFilter, ZeroInputAfterResetGivesExactZeros)
{
    for (const auto direction : { Direction::up, Direction::down })
    {
        // Noise fills the history first; without it, a reset that did nothing would also pass.
        convert (*filter, direction, randomSamples (200, 3));
        filter->reset();

        for (const float value : convert (*filter, direction, std::vector<float> (100, 0.0f)))
            ASSERT_EQ (value, 0.0f);
    }
}

TEST_P (PolyphaseFilter, SingleSampleCallsContinueTheBlockStream)
{
    const auto input = randomSamples (64, 8);
    auto reference = GetParam().make();

    std::vector<float> expectedUp (64), up (64);
    reference->upsample (32, expectedUp.data(), input.data());
    filter->upsample (3, up.data(), input.data());
    // The single call takes the fourth input and writes the output pair 6 and 7, so 3 + 1 + 28
    // inputs match the reference's block of 32.
    filter->upsampleSample (input[3], up[6], up[7]);
    filter->upsample (28, up.data() + 8, input.data() + 4);
    EXPECT_EQ (up, expectedUp);

    std::vector<float> expectedDown (32), down (32);
    reference->reset();
    reference->downsample (32, expectedDown.data(), input.data());
    filter->reset();
    filter->downsample (3, down.data(), input.data());
    // The output is ready after the even input alone, as output i depends on inputs up to 2i. The
    // odd input must still be fed in afterwards, because later outputs use it.
    down[3] = filter->downsampleEvenHalf (input[6]);
    filter->downsampleOddHalf (input[7]);
    filter->downsample (28, down.data() + 4, input.data() + 8);
    EXPECT_EQ (down, expectedDown);
}

INSTANTIATE_TEST_SUITE_P (Variants, PolyphaseFilter, ::testing::ValuesIn (variants), variantName);

TEST (PolyphaseFilterVariants, SseMatchesPlainOnNoiseInBlocksOfVaryingLength)
{
    const size_t lowRateLength = 20000;
    const int longestBlock = 97;
    const auto input = randomSamples (2 * lowRateLength, 5);
    std::vector<float> plainOut (2 * longestBlock), sseOut (2 * longestBlock);
    std::mt19937 generator (11);
    std::uniform_int_distribution<int> lengths (1, longestBlock);

    for (const auto direction : { Direction::up, Direction::down })
    {
        const bool up = direction == Direction::up;
        CFIRFilter_Polyphase_fpu plain;
        CFIRFilter_Polyphase_sse sse;

        // The longest block must still fit before a length is drawn, so no draw can read past the
        // input.
        for (size_t position = 0; position + longestBlock <= lowRateLength;)
        {
            const int n = lengths (generator);
            const float* in = input.data() + (up ? position : 2 * position);
            convertBlock (plain, direction, n, plainOut.data(), in);
            convertBlock (sse, direction, n, sseOut.data(), in);

            for (int k = 0; k < (up ? 2 * n : n); ++k)
                ASSERT_NEAR (sseOut[(size_t) k], plainOut[(size_t) k], 2.0e-6f) << "block at " << position << ", output " << k;

            position += static_cast<size_t> (n);
        }
    }
}
