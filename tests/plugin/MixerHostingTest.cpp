/*
 * Checks the mixer by comparing renders with a reference instead of with stored audio. Each run
 * starts from a fresh instance, settles it, applies one change, and applies a second one ahead of
 * block 2 of four. Two runs fed the same signal then differ only by the changes, so a block must
 * equal the reference block times a known gain. Blocks 0 and 1 take up the first change, block 2
 * holds the fade of the second, and block 3 shows where it ends.
 */
#include "plugin/PluginFixture.h"

#include <cmath>
#include <functional>
#include <vector>

namespace
{
constexpr int blockSize = 256;
constexpr int line0 = 0;
constexpr int line1 = 70;
constexpr int rowMute = 69, rowSolo = 70, rowVolume = 71, rowPan = 72;

using Change = std::function<void (kestrin::host::PluginHost&)>;

// The two sides carry different waves with opposite offsets, so swapped or mixed channels show up.
// The phase restarts at each call, which gives every block the same input.
juce::AudioBuffer<float> testSignal()
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int i = 0; i < blockSize; ++i)
    {
        buffer.setSample (0, i, 0.3f * std::sin (0.05f * (float) i) + 0.1f);
        buffer.setSample (1, i, 0.2f * std::cos (0.03f * (float) i) - 0.1f);
    }
    return buffer;
}
}

/** Runs four blocks at 96 kHz (no rate conversion) after a settling run; the change is
    made before block 2. */
class MixerTest : public PluginTest
{
protected:
    std::vector<juce::AudioBuffer<float>> run (const Change& before, const Change& atBlock2)
    {
        // A fresh instance keeps settings and filter tails of an earlier run out of this one.
        reload (96000.0, blockSize, 2);
        processSilence (16);   // past the lines' fade-in and the cross-fade to their first impulses
        before (host());
        std::vector<juce::AudioBuffer<float>> blocks;

        for (int block = 0; block < 4; ++block)
        {
            if (block == 2)
                atBlock2 (host());

            auto buffer = testSignal();
            host().process (buffer);
            blocks.push_back (buffer);
        }
        return blocks;
    }

    static void nothing (kestrin::host::PluginHost&) {}

    // Compares one channel sample by sample with a reference channel times gain (i), and stops at
    // the first sample that is off by more than 2e-6.
    static void expectScaled (const juce::AudioBuffer<float>& actual, int actualChannel,
                              const juce::AudioBuffer<float>& reference, int referenceChannel,
                              const std::function<float (int)>& gain)
    {
        // A silent reference would match a silent result at whatever gain, so it must carry signal
        // first.
        ASSERT_GT (reference.getMagnitude (referenceChannel, 0, blockSize), 1.0e-3f) << "the reference must carry signal";

        for (int i = 0; i < blockSize; ++i)
            ASSERT_NEAR (actual.getSample (actualChannel, i), reference.getSample (referenceChannel, i) * gain (i), 2.0e-6f)
                << "sample " << i;
    }
};

TEST_F (MixerTest, DefaultPairKeepsTheSidesApart)
{
    const auto reference = run (nothing, nothing);
    const auto leftOnly = run ([] (auto& h) { h.setValue (line1 + rowMute, 1.0f); }, nothing);

    expectScaled (leftOnly[3], 0, reference[3], 0, [] (int) { return 1.0f; });
    expectScaled (leftOnly[3], 1, reference[3], 1, [] (int) { return 0.0f; });
}

TEST_F (MixerTest, CentrePanSendsEqualPowerToBothSides)
{
    const auto muteRight = [] (auto& h) { h.setValue (line1 + rowMute, 1.0f); };
    const auto reference = run (muteRight, nothing);
    const auto centred = run ([&] (auto& h) { muteRight (h); h.setValue (line0 + rowPan, 0.5f); }, nothing);
    // sin (pi / 4) is about 0.7071, and the squares of two such gains add up to 1.
    const auto half = (float) std::sin (juce::MathConstants<double>::pi / 4.0);

    expectScaled (centred[3], 0, reference[3], 0, [=] (int) { return half; });
    expectScaled (centred[3], 1, reference[3], 0, [=] (int) { return half; });
}

TEST_F (MixerTest, VolumeTableGivesUnityMaximumAndMinimum)
{
    struct Case
    {
        float value;
        double decibels;
    };

    const auto reference = run (nothing, nothing);

    for (const auto c : { Case { 1.0f, 12.0 }, Case { 0.0f, -97.61 } })
    {
        const auto changed = run ([=] (auto& h) { h.setValue (line0 + rowVolume, c.value); }, nothing);
        // The gains are relative to the default volume, so that one must be unity: 12 dB gives a
        // factor of about 3.98, and -97.61 dB about 0.000013.
        const auto gain = (float) std::pow (10.0, c.decibels / 20.0);
        expectScaled (changed[3], 0, reference[3], 0, [=] (int) { return gain; });
    }
}

TEST_F (MixerTest, MuteFadesOutOverExactlyOneBlock)
{
    const auto reference = run (nothing, nothing);
    const auto muted = run (nothing, [] (auto& h) { h.setValue (line0 + rowMute, 1.0f); });

    // The gain is 1 at sample 0, 0.5 at sample 128 and 1/256 at sample 255, so block 3 continues
    // at exactly 0.
    expectScaled (muted[2], 0, reference[2], 0, [] (int i) { return 1.0f - (float) i / (float) blockSize; });
    expectScaled (muted[3], 0, reference[3], 0, [] (int) { return 0.0f; });
    expectScaled (muted[3], 1, reference[3], 1, [] (int) { return 1.0f; });
}

TEST_F (MixerTest, SoloFadesTheOtherLinesOutOverOneBlock)
{
    const auto reference = run (nothing, nothing);
    // A value of 0.3 has to count as solo on, whereas the same 0.3 on the on/off row further down
    // has to count as off.
    const auto soloed = run (nothing, [] (auto& h) { h.setValue (line1 + rowSolo, 0.3f); });

    expectScaled (soloed[2], 0, reference[2], 0, [] (int i) { return 1.0f - (float) i / (float) blockSize; });
    expectScaled (soloed[2], 1, reference[2], 1, [] (int) { return 1.0f; });
    expectScaled (soloed[3], 0, reference[3], 0, [] (int) { return 0.0f; });
}

TEST_F (MixerTest, SwitchingALineOffFadesItOverOneBlock)
{
    const auto reference = run (nothing, nothing);
    const auto off = run (nothing, [] (auto& h) { h.setValue (line0 + 68, 0.3f); });

    expectScaled (off[2], 0, reference[2], 0, [] (int i) { return 1.0f - (float) i / (float) blockSize; });
    expectScaled (off[3], 0, reference[3], 0, [] (int) { return 0.0f; });
}

TEST_F (MixerTest, ALineSwitchedAsItTurnsInaudibleOrAudibleStaysSilent)
{
    constexpr int rowOnOff = 68;

    struct Case
    {
        const char* name;
        Change before, atBlock2;
    };

    const Case cases[] = {
        { "switched on as it is muted", [] (auto& h) { h.setValue (line1 + rowOnOff, 0.0f); },
          [] (auto& h) { h.setValue (line1 + rowOnOff, 1.0f); h.setValue (line1 + rowMute, 1.0f); } },
        { "switched on as another line is soloed", [] (auto& h) { h.setValue (line1 + rowOnOff, 0.0f); },
          [] (auto& h) { h.setValue (line1 + rowOnOff, 1.0f); h.setValue (line0 + rowSolo, 1.0f); } },
        { "switched off as it is unmuted", [] (auto& h) { h.setValue (line1 + rowMute, 1.0f); },
          [] (auto& h) { h.setValue (line1 + rowOnOff, 0.0f); h.setValue (line1 + rowMute, 0.0f); } },
    };

    for (const auto& c : cases)
    {
        const auto blocks = run (c.before, c.atBlock2);

        for (int block = 1; block < 4; ++block)
            EXPECT_EQ (blocks[(size_t) block].getMagnitude (1, 0, blockSize), 0.0f) << c.name << ", block " << block;
    }
}
