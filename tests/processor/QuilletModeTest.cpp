/*
 * Checks how switching into Quillet mode turns a line's simulation rows into macro rows, and how
 * macro moves then drive the simulation rows. The fixture clears the saved settings, builds a
 * processor and addresses its parameters by line and row. Since a new processor already opens in
 * Quillet mode, a test that wants a conversion leaves the mode, sets up rows and enters again. The
 * last test compares processed audio instead of parameter values.
 */
#include <gtest/gtest.h>

#include "foundation/ParameterDisplay.h"
#include "library/CabListEntry.h"
#include "processor/KestrinProcess.h"
#include "support/TestEnvironment.h"

#include <cmath>

namespace
{
int index (int line, int row)
{
    return 70 * line + row;
}

constexpr float levelTolerance = 1.0e-6f;

// Goes through the step for the decibel value and divides by 127, so the expected value lies on
// the parameter's step grid and can be compared without a tolerance for rounding to a step.
float channelVolFor (double db)
{
    return (float) getParameterStepForValue (rowChannelVol, db) / 127.0f;
}

struct LineRowValue
{
    int line;
    int row;
    float value;
};

/** Runs before the processor is built, so it starts from the default mode. */
struct FreshSettings
{
    FreshSettings() { kestrin::test::removePluginSettings(); }
};

class QuilletModeTest : public testing::Test
{
protected:
    // Has to stay above processor: members are constructed in declaration order, and the settings
    // must be gone before the processor reads its start mode.
    FreshSettings fresh;
    KestrinProcess processor;

    float value (int line, int row) { return processor.getParameter (index (line, row)); }
    void set (int line, int row, float v) { processor.setParameter (index (line, row), v); }

    void setAll (std::initializer_list<LineRowValue> rows)
    {
        for (const auto& r : rows)
            set (r.line, r.row, r.value);
    }

    void expectAll (std::initializer_list<LineRowValue> rows)
    {
        for (const auto& r : rows)
            EXPECT_NEAR (value (r.line, r.row), r.value, levelTolerance) << "line " << r.line << " row " << r.row;
    }

    void leave() { processor.setQuilletMode (false, false); }
    void enter() { processor.setQuilletMode (true, false); }

    /** Converts the settings into Quillet mode, as the editors' mode button does. */
    void enterConverted()
    {
        // Entering a mode that is already current converts nothing unless forced, so the mode is
        // left first.
        leave();
        enter();
    }
};
}

TEST_F (QuilletModeTest, SwitchingToTheCurrentModeConvertsOnlyWhenForced)
{
    ASSERT_TRUE (processor.isQuilletMode());
    EXPECT_FLOAT_EQ (value (0, rowRevOnOff), 0.0f);

    processor.setQuilletMode (true, false);
    EXPECT_FLOAT_EQ (value (0, rowRevOnOff), 0.0f);

    processor.setQuilletMode (true, true);
    EXPECT_FLOAT_EQ (value (0, rowRevOnOff), 1.0f);
    EXPECT_FLOAT_EQ (processor.getParameter (rowQuilletMode), 1.0f);
}

TEST_F (QuilletModeTest, EnteringWithFourLinesLeavesTwo)
{
    leave();
    processor.setNumInstances (4, false);
    enter();
    EXPECT_EQ (processor.getNumInstances(), 2);
}

TEST_F (QuilletModeTest, EnteringWithAUserImpulseSelectsTheFirstLibraryCabinet)
{
    leave();
    set (0, rowMikingCabinet, 0.001f);
    set (1, rowMikingCabinet, 0.001f);

    CabListEntry impulse;
    impulse.valid = true;
    impulse.name = "own impulse";
    impulse.type = 2;
    processor.setInstanceCabEntry (impulse, 0);

    enter();
    EXPECT_FLOAT_EQ (value (0, rowMikingCabinet), 0.0f);
    EXPECT_FLOAT_EQ (value (1, rowMikingCabinet), 0.001f);
}

TEST_F (QuilletModeTest, EnteringTurnsTheSimulationSettingsIntoMacros)
{
    leave();
    setAll ({ { 0, rowPwAmpOnOff, 1.0f }, { 0, rowPwAmpVolume, 0.4f }, { 0, 12, 0.3f }, { 0, 13, 0.2f },
              { 0, rowEqOnOff, 1.0f }, { 0, 25, 0.7f }, { 0, rowExcOnOff, 1.0f }, { 0, 27, 0.6f },
              { 0, 16, 0.5f }, { 0, rowRevRoom, 1.0f }, { 0, rowChannelSolo, 1.0f }, { 0, 20, 0.9f } });
    enter();

    const float harmonics = 0.6f;
    // With harmonics at 0.6 this is 0.482 + 0.197 = 0.679.
    const float overload = harmonics * 102.0f / 127.0f + 25.0f / 127.0f;
    // The macro level adds back what the other macros take off the channel volume: 2.4 + 2 for the
    // power amp at 0.4, 1.2 for the equaliser 0.2 above its centre, and 1 + 1.8 for the harmonics,
    // 8.4 dB in total. The channel volume itself then stands at 90/127.
    const double level = 0.0 + 6.0 * 0.4 + 2.0 + 6.0 * (0.7 - 0.5) + 1.0 + 3.0 * harmonics;

    expectAll ({ { 0, 60, 0.4f }, { 0, 61, 0.3f }, { 0, 62, 0.8f }, { 0, 40, 0.3f }, { 0, 63, 0.7f },
                 { 0, 21, 0.7f }, { 0, 25, 0.7f }, { 0, 64, harmonics }, { 0, 27, harmonics },
                 { 0, 28, harmonics * 0.67f }, { 0, 65, 1.0f }, { 0, 16, overload },
                 { 0, 67, channelVolFor (level) }, { 0, rowChannelVol, 90.0f / 127.0f },
                 { 0, rowRevRoom, 0.0f }, { 0, rowChannelSolo, 0.0f }, { 0, 20, 0.5f },
                 { 0, rowCompRelease, 107.0f / 127.0f }, { 0, rowRevOnOff, 1.0f }, { 0, 59, 0.0f },
                 { 0, rowPwAmpModel, 0.625f }, { 0, rowEqMode, 0.0f } });
}

TEST_F (QuilletModeTest, EnteringWithModulesOffGivesNeutralMacros)
{
    // The values are set but their modules stay off, so the macros must ignore 0.4, 0.7 and 0.6
    // and take their rest positions, which is 0.5 for row 63 and 0 for the others.
    leave();
    setAll ({ { 0, rowPwAmpVolume, 0.4f }, { 0, 25, 0.7f }, { 0, 27, 0.6f } });
    enter();
    expectAll ({ { 0, 60, 0.0f }, { 0, 63, 0.5f }, { 0, 64, 0.0f }, { 0, 65, 0.0f } });
}

TEST_F (QuilletModeTest, EnteringWithTheCompressorOffGivesNoCompression)
{
    leave();
    setAll ({ { 0, rowCompOnOff, 0.0f }, { 0, 30, 0.2f }, { 0, 66, 0.5f },
              { 1, rowCompOnOff, 1.0f }, { 1, 30, 0.2f } });
    enter();

    const float compression = 51.0f / 63.0f - 0.2f;
    expectAll ({ { 0, 66, 0.0f }, { 0, rowCompOnOff, 0.0f },
                 { 1, 66, compression }, { 1, rowCompOnOff, 1.0f },
                 { 1, 30, (42.0f - 35.0f * compression) / 63.0f } });
}

TEST_F (QuilletModeTest, EnteringLimitsTheMakeUpGainTo36Decibels)
{
    leave();
    set (0, rowCompMakeUp, 40.0f / 63.0f);
    set (1, rowCompMakeUp, 30.0f / 63.0f);
    enter();
    expectAll ({ { 0, rowCompMakeUp, 36.0f / 63.0f }, { 1, rowCompMakeUp, 30.0f / 63.0f } });
}

TEST_F (QuilletModeTest, SmallCompressionMovesLeaveTheMakeUpGain)
{
    enterConverted();
    set (0, 66, 0.2f);
    const float afterFirstMove = value (0, rowCompMakeUp);
    EXPECT_NEAR (afterFirstMove, 0.2f * 0.67f, levelTolerance);

    // A move of 0.05 is too small to change the make-up gain, and it does not become the new
    // starting point either. The next step to 0.3 therefore counts as 0.1 from 0.2 and adds 0.1 *
    // 0.67 = 0.067.
    set (0, 66, 0.25f);
    EXPECT_FLOAT_EQ (value (0, rowCompMakeUp), afterFirstMove);

    set (0, 66, 0.3f);
    EXPECT_NEAR (value (0, rowCompMakeUp), afterFirstMove + 0.067f, levelTolerance);
}

TEST_F (QuilletModeTest, RestoringOnlyRemembersTheCompression)
{
    enterConverted();
    {
        // The flag lasts to the end of this block, so the move to 0.55 below is an ordinary one.
        // It is measured from the remembered 0.5 and is too small to act; measured from 0 it would
        // raise the make-up gain.
        const ScopedRestoringFlag restoring (processor);
        set (0, 66, 0.5f);
    }
    EXPECT_FLOAT_EQ (value (0, rowCompMakeUp), 0.0f);

    set (0, 66, 0.55f);
    EXPECT_FLOAT_EQ (value (0, rowCompMakeUp), 0.0f);
}

TEST_F (QuilletModeTest, LevelMacroSetsTheChannelVolumeCorrectedByTheOtherMacros)
{
    enterConverted();
    set (0, rowChannelVol, 0.3f);
    set (0, rowQuilletLevel, 90.0f / 127.0f);
    EXPECT_FLOAT_EQ (value (0, rowChannelVol), 90.0f / 127.0f);

    // The power amp at 0.5 takes off 6 * 0.5 + 2 = 5 dB. Row 63 at 1.0 below takes off another 6 *
    // (1.0 - 0.5) = 3 dB, which gives -8.
    set (0, 60, 0.5f);
    EXPECT_FLOAT_EQ (value (0, rowChannelVol), channelVolFor (-5.0));

    set (0, 63, 1.0f);
    EXPECT_FLOAT_EQ (value (0, rowChannelVol), channelVolFor (-8.0));
}

TEST_F (QuilletModeTest, LevelMacroOfALinkedLineReachesItsPartner)
{
    enterConverted();
    processor.setPairLinked (0, true);
    set (0, rowQuilletLevel, 60.0f / 127.0f);
    EXPECT_FLOAT_EQ (value (1, rowQuilletLevel), 60.0f / 127.0f);
    EXPECT_FLOAT_EQ (value (1, rowChannelVol), 60.0f / 127.0f);
}

TEST_F (QuilletModeTest, DestroyRaisesTheOverloadOfItsOwnLineFromTheHarmonicsOfLineZero)
{
    for (const int line : { 0, 1 })
    {
        enterConverted();
        set (0, 64, 0.5f);
        set (line, 65, 1.0f);
        EXPECT_NEAR (value (line, 16), 0.5f * 102.0f / 127.0f + 25.0f / 127.0f, levelTolerance) << "line " << line;

        set (line, 65, 0.0f);
        EXPECT_NEAR (value (line, 16), 0.5f * 25.0f / 127.0f, levelTolerance) << "line " << line;
    }
}

TEST_F (QuilletModeTest, MacrosWriteTheSimulationRowsTheHostReads)
{
    enterConverted();
    setAll ({ { 0, 60, 0.5f }, { 0, 61, 0.3f }, { 1, 62, 0.25f }, { 0, 63, 0.7f }, { 1, 64, 0.4f } });
    expectAll ({ { 0, rowPwAmpOnOff, 1.0f }, { 0, rowPwAmpVolume, 0.5f }, { 0, 12, 0.3f }, { 0, 40, 0.3f },
                 { 0, rowRevOnOff, 1.0f }, { 1, 13, 0.75f }, { 0, 21, 0.7f }, { 0, 25, 0.7f },
                 { 1, rowExcOnOff, 1.0f }, { 1, 27, 0.4f }, { 1, 28, 0.4f * 0.67f } });

    // Row 59 chooses between two pairs of settings. Entering leaves it at 0, which goes with 0.625
    // for rowPwAmpModel and 0 for rowEqMode; at 1 both become 0.5.
    set (0, 59, 1.0f);
    expectAll ({ { 0, rowPwAmpModel, 0.5f }, { 0, rowEqMode, 0.5f } });
}

TEST_F (QuilletModeTest, EnteringSwitchesTheReverbOnAtTheMikingDistance)
{
    leave();
    set (1, 12, 0.3f);
    ASSERT_FLOAT_EQ (processor.getParameter (105), 0.0f);

    enter();
    EXPECT_FLOAT_EQ (processor.getParameter (105), 1.0f);
    EXPECT_FLOAT_EQ (value (1, 40), value (1, 12));
    EXPECT_FLOAT_EQ (value (1, 40), 0.3f);
}

TEST_F (QuilletModeTest, SimulationRowsFromTheHostWaitUntilTheModeIsLeft)
{
    enterConverted();
    set (0, 61, 0.3f);
    processor.setParameterFromHost (21, 0.9f);
    // Simulation rows read back as written while the mode is on, but leaving writes them again
    // from the macros. Row 21 returns to 0.5 because row 63 was not moved, and row 13 becomes 1 -
    // 0.1 = 0.9 from row 62.
    setAll ({ { 1, rowPwAmpVolume, 0.8f }, { 1, 12, 0.6f }, { 0, 62, 0.1f } });
    expectAll ({ { 0, 21, 0.9f }, { 1, rowPwAmpVolume, 0.8f }, { 1, 12, 0.6f }, { 0, 12, 0.3f } });

    leave();
    expectAll ({ { 0, 21, 0.5f }, { 1, rowPwAmpVolume, 0.0f }, { 1, 12, 0.0f },
                 { 0, 12, 0.3f }, { 0, 13, 0.9f }, { 0, 61, 0.3f }, { 0, 62, 0.1f } });
}

TEST_F (QuilletModeTest, PowerAmpMacroRunsThePowerAmpFromTheNextBlock)
{
    constexpr int blockSize = 512;
    KestrinProcess reference;

    auto run = [] (KestrinProcess& p)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        double energy = 0.0;

        for (int block = 0; block < 4; ++block)
        {
            // The phase runs on from block to block, so the four blocks form one unbroken sine.
            // The sum returned is of block RMS levels on the left channel.
            for (int i = 0; i < blockSize; ++i)
                for (int channel = 0; channel < 2; ++channel)
                    buffer.setSample (channel, i, 0.5f * (float) std::sin (0.05 * (block * blockSize + i)));

            p.processBlock (buffer, midi);
            energy += buffer.getRMSLevel (0, 0, blockSize);
        }

        return energy;
    };

    // Both processors take the same steps and play the same four blocks first, so that the macro
    // move below is what sets them apart.
    for (auto* p : { &processor, &reference })
    {
        p->setQuilletMode (false, false);
        p->setQuilletMode (true, false);
        p->prepareToPlay (48000.0, blockSize);
        run (*p);
    }

    set (0, 60, 0.5f);
    ASSERT_FLOAT_EQ (value (0, rowPwAmpOnOff), 1.0f);
    // The power amp macro also lowers the channel volume. Giving the reference the same volume
    // keeps that change from passing for the sound of the power amp.
    reference.setParameter (rowChannelVol, value (0, rowChannelVol));

    EXPECT_GT (std::abs (run (processor) - run (reference)), 1.0e-3);
}
