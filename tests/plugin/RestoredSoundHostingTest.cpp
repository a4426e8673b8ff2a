/*
 * Checks that offline renders can be repeated to the last bit. A state is saved by one instance
 * and restored into another, which must then sound and save the same; further tests change
 * cabinets and microphones while rendering. Instances compared with each other must go through the
 * same blocks in the same order, so both are settled equally or not at all. The noise comes from a
 * fixed seed, which leaves the plug-in as the one source of differences.
 */
#include "plugin/PluginFixture.h"

#include <algorithm>
#include <vector>

namespace
{
using kestrin::host::PluginHost;

constexpr int blockSize = 512;
constexpr int settleBlocks = 24;   // past every fade, ramp and impulse cross-fade
constexpr int line1 = 70;

struct Write
{
    int index;
    float value;
};

struct RoundTripCase
{
    const char* name;
    std::vector<Write> writes;
    // When set, the instance is loaded unprepared, given the state and prepared afterwards, the
    // other order a host may use.
    bool restoreBeforePrepare;
};

// Parameter writes in each mode: macros, microphone, make-up and cabinet rows in the Quillet mode;
// module rows of both lines, the power amp and the cabinet in the simulation mode.
const std::vector<Write> quilletWrites {
    { 61, 0.8f }, { 62, 0.2f }, { 63, 0.7f }, { 64, 0.5f }, { 66, 0.6f }, { 11, 0.25f }, { 10, 0.001f },
    { line1 + 61, 0.3f }, { line1 + 66, 0.2f }, { line1 + 34, 0.4f },
};

// The first write leaves the Quillet mode. The list above has no such write and relies on the mode
// a new object opens in.
const std::vector<Write> simulationWrites {
    { 2, 0.0f }, { 18, 1.0f }, { 21, 0.8f }, { 29, 1.0f }, { 30, 0.3f }, { 12, 0.6f }, { 11, 0.5f },
    { 35, 1.0f }, { 10, 0.001f }, { line1 + 3, 1.0f }, { line1 + 5, 0.5f }, { line1 + 26, 1.0f }, { line1 + 27, 0.7f },
};

/** Spread values over both lines' rows that act in the mode: the macros and the rows of both
    modes in the Quillet mode (not the mute), every seventh row in the simulation mode (never the
    cabinet). */
std::vector<Write> spreadWrites (bool quillet)
{
    std::vector<Write> writes { { 2, quillet ? 1.0f : 0.0f } };
    const std::vector<int> quilletRows { 11, 34, 36, 59, 60, 61, 62, 63, 64, 65, 66, 67, 71, 72 };

    for (int line = 0; line < 2; ++line)
        for (int row = 3; row <= 72; ++row)
        {
            const bool acts = quillet ? std::find (quilletRows.begin(), quilletRows.end(), row) != quilletRows.end()
                                      : row % 7 == line && row != 10;
            // Spreads the values over 0 to 1 in hundredths, in an order that looks random but
            // never changes: index 11 gives 407 % 101 = 3, thus 0.03.
            if (acts)
                writes.push_back ({ line1 * line + row, (float) (((line1 * line + row) * 37) % 101) / 100.0f });
        }

    return writes;
}

// The write lists are copied while this table is initialised, so they must stand above it. Each
// list runs in both orders of restoring and preparing.
const RoundTripCase roundTripCases[] = {
    { "QuilletAfterPrepare", quilletWrites, false },
    { "QuilletBeforePrepare", quilletWrites, true },
    { "SimulationAfterPrepare", simulationWrites, false },
    { "SimulationBeforePrepare", simulationWrites, true },
    { "QuilletSpreadAfterPrepare", spreadWrites (true), false },
    { "QuilletSpreadBeforePrepare", spreadWrites (true), true },
    { "SimulationSpreadAfterPrepare", spreadWrites (false), false },
    { "SimulationSpreadBeforePrepare", spreadWrites (false), true },
};

juce::AudioBuffer<float> noise (int numSamples, int seed)
{
    // The same seed gives the same samples, between -0.5 and 0.5.
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (2, numSamples);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));

    return buffer;
}

/** Runs a signal through a host block by block; before is called ahead of each block. */
juce::AudioBuffer<float> processThrough (PluginHost& host, const juce::AudioBuffer<float>& input,
                                         const std::function<void (int)>& before = {})
{
    // Works on a copy, so one input can feed several renders that are compared later.
    auto output = input;

    for (int start = 0, block = 0; start < output.getNumSamples(); start += blockSize, ++block)
    {
        if (before)
            before (block);

        juce::AudioBuffer<float> view (output.getArrayOfWritePointers(), 2, start,
                                       juce::jmin (blockSize, output.getNumSamples() - start));
        host.process (view);
    }

    return output;
}

void settle (PluginHost& host)
{
    juce::AudioBuffer<float> silence (2, settleBlocks * blockSize);
    silence.clear();
    processThrough (host, silence);
}

::testing::AssertionResult bitIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // Compares with no tolerance over the length of a, so b must be at least as long and both need
    // two channels.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample (channel, i) != b.getSample (channel, i))
                return ::testing::AssertionFailure() << "channel " << channel << " differs first at sample " << i << ": "
                                                     << a.getSample (channel, i) << " against " << b.getSample (channel, i);

    return ::testing::AssertionSuccess();
}

std::string caseName (const ::testing::TestParamInfo<RoundTripCase>& testCase)
{
    return testCase.param.name;
}
}

/** Objects of the bundle that process offline, as a bounce does. */
class OfflineTest : public PluginTest
{
protected:
    // Without prepared the caller must call prepare() itself before processing. A failed load is
    // recorded and returned as null.
    static std::unique_ptr<PluginHost> loadOffline (bool prepared)
    {
        juce::String error;
        auto offline = PluginHost::load (bundle(), defaultRate, blockSize, 2, error, prepared);
        EXPECT_NE (offline, nullptr) << error;

        if (offline != nullptr)
            offline->setOffline (true);

        return offline;
    }
};

class RestoredSoundTest : public OfflineTest, public ::testing::WithParamInterface<RoundTripCase>
{
};

TEST_P (RestoredSoundTest, ARestoredStateSoundsAndSavesLikeTheObjectThatSavedIt)
{
    const auto& param = GetParam();
    const auto input = noise (16 * blockSize, 7);

    auto saving = loadOffline (true);
    ASSERT_NE (saving, nullptr);
    for (const auto& write : param.writes)
        saving->setValue (write.index, write.value);
    // Settling ends the fades that the writes started, so the render below starts from a steady
    // sound.
    settle (*saving);
    // Saved ahead of the render, at the same point at which the restored instance is asked for its
    // state.
    const auto saved = saving->saveState();
    const auto expected = processThrough (*saving, input);
    // Two silent renders would be identical too, so the expected one must carry signal.
    ASSERT_GT (expected.getMagnitude (0, expected.getNumSamples()), 1.0e-3f);

    auto restored = loadOffline (! param.restoreBeforePrepare);
    ASSERT_NE (restored, nullptr);
    ASSERT_TRUE (restored->restoreState (saved));
    if (param.restoreBeforePrepare)
        restored->prepare (defaultRate, blockSize);
    // The restored instance runs the same number of silent blocks as the saving one did, so both
    // meet the input at the same point.
    settle (*restored);

    EXPECT_EQ (restored->saveState(), saved);
    EXPECT_TRUE (bitIdentical (processThrough (*restored, input), expected));
}

INSTANTIATE_TEST_SUITE_P (Modes, RestoredSoundTest, ::testing::ValuesIn (roundTripCases), caseName);

TEST_F (OfflineTest, TwoOfflineRendersOfAStateThatChangesCabinetsAndMicrophonesAreBitIdentical)
{
    host().setValue (10, 0.001f);
    host().setValue (11, 0.75f);
    host().setValue (line1 + 11, 0.125f);
    processSilence (1);
    const auto state = host().saveState();
    // 300 blocks are 153600 samples, or 3.2 seconds at 48 kHz.
    const auto input = noise (300 * blockSize, 11);   // long enough for impulses to land while rendering

    // The state's impulses are asked for at the restore; more changes follow while rendering.
    auto render = [&]
    {
        auto offline = loadOffline (true);
        EXPECT_TRUE (offline != nullptr && offline->restoreState (state));
        // There is no settling run here, so the change to the restored impulses falls into the
        // compared output. The renders can match only if new impulses take effect at the same
        // sample in both, however long it took to prepare them.
        return processThrough (*offline, input, [&] (int block)
        {
            if (block == 5)
                offline->setValue (10, 0.0f);
            // Blocks 9 and 10 follow directly on each other, so the second change comes when the
            // first has had one block.
            if (block == 9)
                offline->setValue (line1 + 11, 0.875f);
            if (block == 10)
                offline->setValue (12, 0.5f);
        });
    };

    const auto first = render();
    const auto second = render();
    EXPECT_TRUE (bitIdentical (first, second));
}

TEST_F (OfflineTest, AMicrophoneChangeMidStreamCrossFadesOverOneBlockFromTheOldSoundToTheNew)
{
    constexpr int changeBlock = 6;
    const auto input = noise (16 * blockSize, 13);

    // Renders with one microphone and switches to the other at the change block. Equal arguments
    // give a steady sound throughout, which serves as the reference for before and after.
    auto render = [&] (float before, float after)
    {
        auto offline = loadOffline (true);
        EXPECT_NE (offline, nullptr);
        offline->setValue (11, before);
        settle (*offline);
        return processThrough (*offline, input, [&] (int block)
        {
            if (block == changeBlock)
                offline->setValue (11, after);
        });
    };

    const auto oldSound = render (0.125f, 0.125f), newSound = render (0.875f, 0.875f);
    const auto changed = render (0.125f, 0.875f);
    // The fade covers samples 3072 to 3583, the single block that starts with the change.
    const int fadeStart = changeBlock * blockSize, fadeEnd = fadeStart + blockSize;
    ASSERT_GT (newSound.getMagnitude (0, fadeEnd, blockSize), 1.0e-3f);

    for (int channel = 0; channel < 2; ++channel)
    {
        // The largest step between neighbouring samples of the old sound sets the scale for both
        // tolerances, so they follow the level of the signal.
        double blendError = 0.0, largestStep = 0.0, residual = 0.0;
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            const float value = changed.getSample (channel, i);
            const float oldValue = oldSound.getSample (channel, i), newValue = newSound.getSample (channel, i);
            // Up to the change the two renders had the same input and settings, so they must agree
            // exactly.
            if (i < fadeStart)
                ASSERT_EQ (value, oldValue) << "channel " << channel << " sample " << i;
            else if (i < fadeEnd)
            {
                // Runs from 0 at the first sample of the fade to 511/512 at the last; at sample
                // 3328 both sounds count half.
                const float t = (float) (i - fadeStart) / (float) blockSize;
                blendError = std::max (blendError, (double) std::abs (value - ((1.0f - t) * oldValue + t * newValue)));
            }
            else
                residual = std::max (residual, (double) std::abs (value - newValue));
            if (i > 0)
                largestStep = std::max (largestStep, (double) std::abs (oldValue - oldSound.getSample (channel, i - 1)));
        }

        // The fade block blends the old sound into the new one linearly (no click); afterwards
        // the new sound plays, up to the rate converters' memory of the fade.
        EXPECT_LT (blendError, 2.0e-2 * largestStep) << "channel " << channel;
        EXPECT_LT (residual, 1.0e-3 * largestStep) << "channel " << channel;
    }
}
