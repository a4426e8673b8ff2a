/*
 * Checks the parameters as a host sees them: names, defaults, display texts, typed texts and step
 * counts, mostly through tables of index and expected result. Indexes 0 to 2 are global, and from
 * 3 on each of the 20 lines takes 70 rows, so index 70 * line + row reaches a row of a line. The
 * last two tests cover values that change or are refused after a host write and need messages
 * pumped before the host's view is read.
 */
#include "plugin/PluginFixture.h"

#include <map>

namespace
{
struct NameCase
{
    int index;
    const char* name;
};

// Also used for step counts, where the value holds a whole number.
struct DefaultCase
{
    int index;
    float value;
};

struct TextCase
{
    int index;
    float value;
    const char* text;
};

struct ParseCase
{
    int index;
    const char* text;
    float value;
};
}

TEST_F (PluginTest, ShowsEveryHostIndexAndTheWrapperBypass)
{
    // Three global parameters and 20 lines of 70 rows make 3 + 1400 = 1403, plus the bypass.
    EXPECT_EQ (host().numParameters(), 1403 + 1);
    EXPECT_EQ (host().parameterName (1403), "Bypass");
}

TEST_F (PluginTest, ParameterNames)
{
    const NameCase cases[] = {
        { 0, "InVolume" }, { 2, "Quillet Mode" }, { 3, "PwAmp OnOff 0" },
        { 72, "Channel Pan 0" }, { 73, "PwAmp OnOff 1" }, { 1402, "Channel Pan 19" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (host().parameterName (c.index), c.name) << "index " << c.index;
}

TEST_F (PluginTest, DefaultsPanEvenLinesLeftAndOddLinesRight)
{
    const DefaultCase cases[] = {
        { 0, 0.5f }, { 2, 1.0f }, { 4, 0.5f }, { 10, 0.0f }, { 11, 0.625f }, { 30, 51.0f / 63.0f },
        { 67, 90.0f / 127.0f }, { 68, 1.0f }, { 72, 0.0f }, { 142, 1.0f }, { 1332, 0.0f }, { 1402, 1.0f },
    };

    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ (host().defaultValue (c.index), c.value) << "index " << c.index;
        // A fresh instance must also stand at its defaults, not just report them.
        EXPECT_FLOAT_EQ (host().value (c.index), c.value) << "index " << c.index;
    }
}

TEST_F (PluginTest, ValueTextsOfEveryDisplayKind)
{
    // Values are shown rounded to what the row can display. The global level spans 24 dB from -12,
    // so 0.6 gives -12 + 14.4 = 2.4 dB, and on a percentage row 12/127 is 9.4 and reads 9 %.
    const TextCase cases[] = {
        { 0, 0.5f, "0 dB" },                   // global level, multiple of 0.2 dB
        { 1, 0.6f, "2.4 dB" },
        { 1, 0.0f, "-12 dB" },
        { 2, 1.0f, "Quillet" },
        { 2, 0.0f, "Simu" },
        { 3, 0.0f, "Off" },                    // on/off rows
        { 70 + 69, 1.0f, "On" },
        { 4, 0.5f, "PP 6L6" },                 // power-amp model names
        { 4, 1.0f, "PP KT88" },
        { 5, 0.5f, "15 dB" },                  // whole numbers with unit
        { 30, 51.0f / 63.0f, "-12 dB" },
        { 8, 1.0f, "Pentode" },
        { 8, 0.0f, "Triode" },
        { 14, 0.0f, "Front" },
        { 14, 1.0f, "Back" },
        { 19, 0.0f, "Guitar" },
        { 19, 0.5f, "Bass" },
        { 19, 0.999f, "Parametric" },
        { 31, 64.0f / 127.0f, "7.4 :1" },      // display tables
        { 32, 0.0f, "0.1 ms" },
        { 33, 1.0f, "500 ms" },
        { 41, 40.0f / 127.0f, "50 Hz" },
        { 71, 90.0f / 127.0f, "0 dB" },
        { 71, 45.0f / 127.0f, "-23.2 dB" },
        { 36, 2.0f / 9.0f, "Basement" },       // rooms
        { 36, 1.0f, "Custom" },
        { 72, 0.5f, "0 L" },                   // pan
        { 72, 0.0f, "-63 L" },
        { 72, 1.0f, "63 R" },
        { 42, 12.0f / 127.0f, "9 %" },         // every other row as a percentage
        { 67, 90.0f / 127.0f, "71 %" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (host().textForValue (c.index, c.value), c.text) << "index " << c.index << " value " << c.value;
}

TEST_F (PluginTest, TypedTextsGiveTheirValues)
{
    // A typed text need not return the value it was shown for: "PP KT88" gives 7/8 though 1.0
    // shows it too, and "9 %" gives 0.09, not 12/127. Units may be left out, and -30 dB is held at
    // the lower end. Pan counts from -63, so 12 L is (63 - 12) / 126 and 5 R is (63 + 5) / 126.
    const ParseCase cases[] = {
        { 0, "2.4 dB", 0.6f },
        { 0, "-30", 0.0f },
        { 2, "Simu", 0.0f },
        { 3, "On", 1.0f },
        { 4, "PP KT88", 7.0f / 8.0f },
        { 5, "15 dB", 0.5f },
        { 8, "Triode", 0.0f },
        { 14, "Back", 1.0f },
        { 19, "Bass", 0.5f },
        { 31, "7.4", 64.0f / 127.0f },
        { 41, "50 Hz", 40.0f / 127.0f },
        { 71, "0 dB", 90.0f / 127.0f },
        { 36, "Basement", 2.0f / 9.0f },
        { 72, "12 L", 51.0f / 126.0f },
        { 72, "5 R", 68.0f / 126.0f },
        { 42, "9 %", 0.09f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (host().valueForText (c.index, c.text), c.value, 1.0e-6f) << "index " << c.index << " text " << c.text;
}

TEST_F (PluginTest, StepCountsFollowTheRows)
{
    // The counts include both ends: 24 dB in steps of 0.2 makes 121 values, and pan from -63 to 63
    // makes 127.
    const DefaultCase cases[] = {
        { 0, 121 }, { 2, 2 }, { 3, 2 }, { 4, 8 }, { 11, 8 }, { 19, 3 }, { 36, 10 }, { 71, 128 }, { 72, 127 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (host().numSteps (c.index), (int) c.value) << "index " << c.index;
}

TEST_F (PluginTest, RoomPresetsReachTheHost)
{
    // Value 2/9 picks Basement, whose preset must then show in the three rows that follow.
    host().setValue (36, 2.0f / 9.0f);
    host().pumpMessages (200);

    EXPECT_NEAR (host().value (37), 0.64f, 1.0e-6f);
    EXPECT_NEAR (host().value (38), 0.26f, 1.0e-6f);
    EXPECT_NEAR (host().value (39), 0.50f, 1.0e-6f);
}

// A host that writes a value that is not a number leaves the parameter as it was, with a
// logged error: the sound is the same as without the write.
TEST_F (PluginTest, ANonFiniteHostValueIsRefusedAndLogged)
{
    const auto input = makeSine (220.0f, 0.5f, 16 * defaultBlockSize);
    processSilence (40);   // the default cabinets' impulses are in place
    const auto reference = processBlocks (input);

    // The reference render has already moved the first instance on, so the comparison needs a new
    // one with the same settling run.
    reload (defaultRate);
    processSilence (40);
    const int indexes[] = { 0, 1, 5, 12, 19, 36, 71, 72, 70 + 10 };
    std::map<int, float> before;
    for (const auto index : indexes)
    {
        // Read ahead of the write, since this is the value the host must still see afterwards.
        before[index] = host().value (index);
        host().setValue (index, std::numeric_limits<float>::quiet_NaN());
    }

    host().pumpMessages (200);
    for (const auto index : indexes)
        EXPECT_EQ (host().value (index), before[index]) << "index " << index << ": the host is told the value kept";

    const auto output = processBlocks (input);
    ASSERT_TRUE (allFinite (output));
    // The samples must match exactly, as a refused write may leave no trace in the sound.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < output.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (channel, i), reference.getSample (channel, i)) << "channel " << channel << " sample " << i;
    // Reloading keeps the log, which SetUp() deleted before the test, so this line can only stem
    // from the writes above.
    EXPECT_TRUE (readPluginLog().contains ("Err 808 setParameter 71: the value is not a finite number"));
}
