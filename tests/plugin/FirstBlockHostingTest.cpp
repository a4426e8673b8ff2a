#include "plugin/PluginFixture.h"

#include <cmath>
#include <iterator>
#include <limits>

namespace
{
constexpr double supportedRates[] = { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
constexpr int blockSizes[] = { 32, 64, 100, 128, 333, 512, 1024, 1999, 2048 };

// The second impulse lies an even number of samples on, so the 2:1 rate conversions see it
// in the same phase as the first; both responses have died away well within the spacing.
constexpr int laterImpulse = 16384;
constexpr int responseLength = 8192;

/** Energy of the difference between two stretches of a channel, in dB below the second's energy. */
double residualDb (const juce::AudioBuffer<float>& signal, int channel, int first, int second, int length)
{
    double difference = 0.0, energy = 0.0;

    for (int i = 0; i < length; ++i)
    {
        const double a = signal.getSample (channel, first + i), b = signal.getSample (channel, second + i);
        difference += (a - b) * (a - b);
        energy += b * b;
    }

    return energy > 0.0 ? 10.0 * std::log10 (difference / energy + 1.0e-30) : 0.0;
}

juce::AudioBuffer<float> noise (int numSamples, float amplitude)
{
    juce::Random random (1234);
    juce::AudioBuffer<float> buffer (2, numSamples);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, amplitude * (2.0f * random.nextFloat() - 1.0f));

    return buffer;
}

/** Processed and unprocessed copies of a signal must be equal sample by sample. */
void expectBitExact (const juce::AudioBuffer<float>& actual, const juce::AudioBuffer<float>& expected, const juce::String& what)
{
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < expected.getNumSamples(); ++i)
            ASSERT_EQ (actual.getSample (channel, i), expected.getSample (channel, i))
                << what << " channel " << channel << " sample " << i;
}
}

class FirstBlockTest : public PluginTest
{
protected:
    /** A new object that has seen exactly one prepareToPlay, as a host's first activation. */
    void loadWithOnePrepare (double rate, int blockSize)
    {
        loaded.reset();
        juce::String error;
        loaded = kestrin::host::PluginHost::load (bundle(), rate, blockSize, 2, error, false);
        ASSERT_NE (loaded, nullptr) << error;
        loaded->prepare (rate, blockSize, 1);
    }

    /** A unit impulse at sample 0 of block 0 and another one later in the same stream: the
        first response against the steady one, in dB, the worse of the two channels. */
    double firstResponseResidual()
    {
        auto input = makeImpulse (laterImpulse + responseLength);
        input.setSample (0, laterImpulse, 1.0f);
        input.setSample (1, laterImpulse, 1.0f);
        const auto output = processBlocks (input);
        double worst = -400.0;

        for (int channel = 0; channel < 2; ++channel)
        {
            EXPECT_GT (output.getMagnitude (channel, laterImpulse, responseLength), 1.0e-3f) << "the steady response carries signal";
            worst = juce::jmax (worst, residualDb (output, channel, 0, laterImpulse, responseLength));
        }

        return worst;
    }
};

TEST_F (FirstBlockTest, AnImpulseInTheFirstBlockGivesTheFullResponseAfterTheFirstAndTheNextPrepare)
{
    for (size_t r = 0; r < std::size (supportedRates); ++r)
    {
        const auto rate = supportedRates[r];

        for (size_t b = 0; b < std::size (blockSizes); ++b)
        {
            const auto blockSize = blockSizes[b];

            // A new object per rate and for every third size, so each size meets a first prepare.
            if (b == 0 || (b + r) % 3 == 0)
            {
                loadWithOnePrepare (rate, blockSize);
                EXPECT_LT (firstResponseResidual(), -80.0) << "first prepare at " << rate << " Hz, blocks of " << blockSize;
            }

            host().prepare (rate, blockSize);
            EXPECT_LT (firstResponseResidual(), -80.0) << "next prepare at " << rate << " Hz, blocks of " << blockSize;
        }
    }
}

TEST_F (FirstBlockTest, ANewObjectAtARefusedRatePassesTheSignalThroughBitExactly)
{
    for (const auto rate : { 32000.0, 22050.0 })
    {
        loadWithOnePrepare (rate, 256);
        const auto input = noise (4 * 256, 0.5f);
        expectBitExact (processBlocks (input), input, "at " + juce::String (rate) + " Hz");

        reload (rate, 256);
        expectBitExact (processBlocks (input), input, "at " + juce::String (rate) + " Hz, loaded as a host does");
    }
}

TEST_F (FirstBlockTest, ACompressorSwitchedOnForTheFirstBlockGivesFiniteOutput)
{
    for (const auto rate : supportedRates)
    {
        const juce::AudioBuffer<float> firstBlocks[] = { makeImpulse (512), makeSine (997.0f, 1.0f, 512), noise (512, 1.0f) };

        for (size_t input = 0; input < std::size (firstBlocks); ++input)
        {
            // The writes reach the processor with block 0, right after its first prepare.
            loadWithOnePrepare (rate, 512);
            for (const auto& [index, value] : { std::pair { 2, 0.0f }, { 29, 1.0f }, { 70 + 29, 1.0f } })
                host().setValue (index, value);

            EXPECT_TRUE (allFinite (processBlocks (firstBlocks[input]))) << rate << " Hz, input " << input;
            EXPECT_TRUE (allFinite (processBlocks (noise (4 * 512, 1.0f)))) << rate << " Hz, input " << input;
        }
    }
}

TEST_F (FirstBlockTest, ANonFiniteInputNeverLeavesTheBlockAndTheSoundRecovers)
{
    for (const auto rate : { 48000.0, 192000.0, 32000.0 })
    {
        reload (rate, 256);
        auto bad = makeSine (440.0f, 0.5f, 256);
        bad.setSample (0, 17, std::numeric_limits<float>::quiet_NaN());
        bad.setSample (1, 100, std::numeric_limits<float>::infinity());
        bad.setSample (0, 200, -std::numeric_limits<float>::infinity());

        const auto first = processBlocks (bad);
        EXPECT_TRUE (allFinite (first)) << rate << " Hz";

        if (rate == 32000.0)   // passed through: only the non-finite samples change
        {
            EXPECT_EQ (first.getSample (0, 17), 0.0f);
            EXPECT_EQ (first.getSample (0, 18), bad.getSample (0, 18));
        }

        const auto after = processBlocks (makeSine (440.0f, 0.5f, 40 * 256));
        EXPECT_TRUE (allFinite (after)) << rate << " Hz";
        EXPECT_GT (after.getMagnitude (0, 30 * 256, 10 * 256), 0.05f) << rate << " Hz: the sound comes back";
    }

    EXPECT_TRUE (readPluginLog().contains ("non-finite output samples set to 0"));
}
