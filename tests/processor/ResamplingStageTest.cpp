/*
 * Checks the stage that brings host audio to its internal rate and back, using a processing
 * callback that leaves the samples alone. The convert helper feeds a signal through a new stage in
 * blocks of chosen lengths and joins the results into one stream. The parameterised tests run at
 * rates that need conversion, with and without SSE, and look at block independence, delay and
 * level. The remaining tests cover rates that pass straight through and the choice of internal
 * rate.
 */
#include <gtest/gtest.h>

#include "processor/ResamplingStage.h"
#include "support/RandomSignal.h"

#include <vector>

namespace
{
using kestrin::test::randomSamples;

constexpr int maxBlock = 512;

/** Runs a mono signal through the stage with a pass-through chain, in blocks of the given lengths. */
std::vector<float> convert (double rate, bool useSse, const std::vector<float>& input, const std::vector<int>& blocks)
{
    ResamplingStage stage;
    stage.prepare (rate, maxBlock, 2, useSse);
    stage.reset();

    std::vector<float> output;
    size_t position = 0;

    for (size_t b = 0; position < input.size(); ++b)
    {
        // The lengths repeat in a cycle and the last block is cut to what is left: 8000 samples in
        // blocks of 255 make 31 full blocks and one of 95.
        const int n = (int) std::min<size_t> ((size_t) blocks[b % blocks.size()], input.size() - position);
        juce::AudioBuffer<float> buffer (2, n);

        for (int channel = 0; channel < 2; ++channel)
            buffer.copyFrom (channel, 0, input.data() + position, n);

        stage.process (buffer, 0, n, [] (juce::AudioBuffer<float>&, int) {});
        output.insert (output.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
        position += (size_t) n;
    }

    return output;
}

struct RateCase
{
    double rate;
    int roundTripDelay;   // host samples
};

class ResamplingStageTest : public testing::TestWithParam<std::tuple<RateCase, bool>>
{
};
}

TEST_P (ResamplingStageTest, BlockLengthsDoNotChangeTheStream)
{
    const auto [rateCase, useSse] = GetParam();
    const auto input = randomSamples (6000, 7);
    const auto whole = convert (rateCase.rate, useSse, input, { 500 });
    // At 176400 and 192000 the stage halves the rate, so odd lengths such as 1 or 7 hold no whole
    // number of internal samples and state must carry over between calls. The 512 is the longest
    // block prepared for.
    const auto ragged = convert (rateCase.rate, useSse, input, { 1, 7, 64, 3, 511, 2, 33, 512, 5 });

    ASSERT_EQ (whole.size(), ragged.size());

    for (size_t i = 0; i < whole.size(); ++i)
        ASSERT_NEAR (whole[i], ragged[i], 1.0e-6f) << "sample " << i;
}

TEST_P (ResamplingStageTest, RoundTripDelaysByTheFilterLatency)
{
    const auto [rateCase, useSse] = GetParam();
    std::vector<float> impulse (256, 0.0f);
    impulse[10] = 1.0f;

    const auto output = convert (rateCase.rate, useSse, impulse, { 37, 64 });
    const auto peak = std::max_element (output.begin(), output.end(),
                                        [] (float a, float b) { return std::abs (a) < std::abs (b); });

    // The impulse sits at sample 10, so the peak is due at 22 for a delay of 12 and at 34 for 24.
    EXPECT_EQ (std::distance (output.begin(), peak), 10 + rateCase.roundTripDelay);
}

TEST_P (ResamplingStageTest, SlowSineKeepsItsLevel)
{
    const auto [rateCase, useSse] = GetParam();
    std::vector<float> sine (8000);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = (float) std::sin (2.0 * juce::MathConstants<double>::pi * 100.0 * (double) i / rateCase.rate);

    const auto output = convert (rateCase.rate, useSse, sine, { 255 });

    // The first 1000 samples are skipped to leave out the filters' start-up, which also keeps the
    // index below from going under zero.
    for (size_t i = 1000; i < sine.size(); ++i)
        ASSERT_NEAR (output[i], sine[i - (size_t) rateCase.roundTripDelay], 5.0e-4f) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P (Rates, ResamplingStageTest,
                          testing::Combine (testing::Values (RateCase { 44100.0, 12 }, RateCase { 48000.0, 12 },
                                                             RateCase { 176400.0, 24 }, RateCase { 192000.0, 24 }),
                                            testing::Bool()));

TEST (ResamplingStage, DirectRatesLeaveTheSignalUntouched)
{
    for (const auto rate : { 88200.0, 96000.0 })
    {
        const auto input = randomSamples (1000, 3);
        // Compared without a tolerance, so a delay or a rounding step would fail here.
        EXPECT_EQ (convert (rate, true, input, { 100, 3 }), input);
    }
}

TEST (ResamplingStage, InternalRates)
{
    EXPECT_EQ (ResamplingStage::internalRateFor (44100.0), 88200);
    EXPECT_EQ (ResamplingStage::internalRateFor (48000.0), 96000);
    EXPECT_EQ (ResamplingStage::internalRateFor (96000.0), 96000);
    // The result stays in the same rate family: 176400 is halved to 88200, just as 44100 is
    // doubled to it.
    EXPECT_EQ (ResamplingStage::internalRateFor (176400.0), 88200);
    EXPECT_EQ (ResamplingStage::internalRateFor (192000.0), 96000);
}
