/*
 * Sends short stereo buffers through the hosted plug-in and checks the reported latency, the
 * unprocessed path at a refused rate and in bypass, the routing of a mono input and the ramp of
 * the output level. Known inputs (a ramp or a single impulse) go in, and the outputs are compared
 * with them or with the output of a second run. Each test prepares or reloads the plug-in before
 * it processes, because the latency it expects belongs to the prepared rate.
 */
#include "plugin/PluginFixture.h"

#include <cmath>

namespace
{
struct LatencyCase
{
    double rate;
    int latency;
};

// The left channel climbs from 0.25 by 0.001 a sample and the right falls by the same step, so a
// shift by one sample or a swap of the channels changes the values compared.
juce::AudioBuffer<float> rampSignal (int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, 0.25f + 0.001f * (float) i * (channel == 0 ? 1.0f : -1.0f));
    return buffer;
}

// Only channel 0 carries the impulse, so a signal in output 1 must have come from input 0. The
// position must lie below numSamples.
juce::AudioBuffer<float> impulse (int numSamples, int position)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();
    buffer.setSample (0, position, 1.0f);
    return buffer;
}

// Compares magnitudes, so an inverted peak counts too. The earliest of equal peaks wins, and a
// silent channel gives 0.
int peakPosition (const juce::AudioBuffer<float>& buffer, int channel)
{
    int best = 0;
    for (int i = 1; i < buffer.getNumSamples(); ++i)
        if (std::abs (buffer.getSample (channel, i)) > std::abs (buffer.getSample (channel, best)))
            best = i;
    return best;
}
}

TEST_F (PluginTest, ReportsTheLatencyOfEachRate)
{
    // The unsupported 32 kHz comes last, so the reported latency has to fall from 68 back to 0.
    const LatencyCase cases[] = {
        { 44100.0, 22 }, { 48000.0, 23 }, { 88200.0, 20 }, { 96000.0, 22 }, { 176400.0, 64 }, { 192000.0, 68 },
        { 32000.0, 0 },
    };

    for (const auto& c : cases)
    {
        host().prepare (c.rate, 512);
        EXPECT_EQ (host().latency(), c.latency) << "rate " << c.rate;
    }
}

TEST_F (PluginTest, RefusedRatePassesTheSignalThroughAndIsLogged)
{
    // Remembering the length keeps text logged before this test out of the count of refusals.
    const auto logStart = readPluginLog().length();
    host().prepare (32000.0, 256);
    host().prepare (32000.0, 256);

    const auto input = rampSignal (256);
    auto output = input;
    host().process (output);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (output.getSample (channel, i), input.getSample (channel, i));

    const auto log = readPluginLog().substring (logStart);
    const juce::String refusal = "Velmora processing is disabled because 32 kHz sample rate is not supported.";
    EXPECT_TRUE (log.contains (refusal + "\n Supported sample rates are 44.1 kHz, 48 kHz, 88.2 kHz, 96 kHz, 176.4 kHz and 192 kHz."));
    // First and last position agree only if the text occurs once; the check above has ruled out
    // that both are -1.
    EXPECT_EQ (log.indexOf (refusal), log.lastIndexOf (refusal)) << "a second refusal of the same rate logs nothing";

    host().prepare (48000.0, 256);
    EXPECT_TRUE (readPluginLog().contains ("Velmora has been re-enabled with a sample rate of 48 kHz"));
}

TEST_F (PluginTest, MonoInputFeedsBothOutputs)
{
    reload (96000.0, 256, 1);
    processSilence (16);   // the lines fade in and their first impulses are cross-faded in

    for (const bool bypassed : { false, true })
    {
        auto buffer = impulse (256, 50);
        if (bypassed)
            host().processBypassed (buffer);
        else
            host().process (buffer);

        // Without this check two silent outputs would pass the comparison below.
        EXPECT_GT (buffer.getMagnitude (1, 0, 256), 0.01f) << "bypassed " << bypassed;

        for (int i = 0; i < 256; ++i)
            ASSERT_FLOAT_EQ (buffer.getSample (1, i), buffer.getSample (0, i)) << "bypassed " << bypassed << " sample " << i;
    }
}

TEST_F (PluginTest, BypassIsDelayedByTheLatency)
{
    for (const auto rate : { 48000.0, 192000.0 })
    {
        host().prepare (rate, 256);
        auto buffer = impulse (256, 10);
        host().processBypassed (buffer);
        // At 48 kHz the peak is due at 10 + 23 = 33 and at 192 kHz at 10 + 68 = 78, both inside
        // the block of 256.
        EXPECT_EQ (peakPosition (buffer, 0), 10 + host().latency()) << "rate " << rate;
    }
}

TEST_F (PluginTest, BypassCarriesOnFromTheLatestInput)
{
    constexpr int n = 256;

    for (const auto rate : { 48000.0, 192000.0 })
    {
        host().prepare (rate, n);
        const auto input = rampSignal (n);

        // The processed blocks leave the end of the ramp in the delay that the bypassed block must
        // then start from.
        for (int block = 0; block < 2; ++block)
        {
            auto processed = input;
            host().process (processed);
        }

        auto bypassed = input;
        host().processBypassed (bypassed);
        const int latency = host().latency();
        ASSERT_GT (latency, 0);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < n; ++i)
            {
                // With a latency of 23, output samples 0 to 22 come from samples 233 to 255 of the
                // block before, and sample 23 is sample 0 of this block. One formula serves
                // because all the blocks hold the same ramp.
                const int source = i < latency ? n - latency + i : i - latency;
                ASSERT_EQ (bypassed.getSample (channel, i), input.getSample (channel, source))
                    << "rate " << rate << ", channel " << channel << ", sample " << i;
            }
    }
}

TEST_F (PluginTest, OutputLevelRampsOverExactlyOneBlock)
{
    constexpr int n = 128;
    auto processThreeBlocks = [this] (bool changeLevel)
    {
        // Both runs start from a reload and get the same input, so they differ only in the level
        // change.
        reload (48000.0, n, 2);
        std::vector<juce::AudioBuffer<float>> blocks;

        for (int block = 0; block < 3; ++block)
        {
            if (changeLevel && block == 1)
                host().setValue (1, 0.25f);   // -6 dB

            auto buffer = rampSignal (n);
            host().process (buffer);
            blocks.push_back (buffer);
        }
        return blocks;
    };

    const auto steady = processThreeBlocks (false);
    const auto changed = processThreeBlocks (true);
    const auto target = std::pow (10.0f, -6.0f / 20.0f);

    for (int i = 0; i < n; ++i)
    {
        // The gain is 1 at sample 0, about 0.75 at sample 64 and about 0.505 at sample 127; the
        // target of about 0.501 is first reached at the start of the next block.
        const auto expected = 1.0f + (target - 1.0f) * (float) i / (float) n;
        ASSERT_NEAR (changed[1].getSample (0, i), steady[1].getSample (0, i) * expected, 1.0e-5f) << "sample " << i;
        ASSERT_NEAR (changed[2].getSample (0, i), steady[2].getSample (0, i) * target, 1.0e-5f) << "sample " << i;
    }
}
