/*
 * Saves a project with a different cabinet on each line, restores it into a reloaded plug-in and
 * compares both the row values and the state saved again.
 */
#include "plugin/PluginFixture.h"

namespace
{
constexpr int quilletModeIndex = 2;
constexpr int lineRows = 70;
constexpr int cabinetRow = 10;
}

TEST_F (PluginTest, EachBuiltInCabinetComesBackWithTheProject)
{
    for (const auto number : { 1, 0 })
    {
        SCOPED_TRACE (number);
        reload (defaultRate);
        host().setValue (quilletModeIndex, 0.0f);
        host().setValue (cabinetRow, 0.001f * (float) number);
        // The lines get opposite values, 0.001 and 0 and then the reverse, so a restore that mixed
        // up the lines would show.
        host().setValue (lineRows + cabinetRow, 0.001f * (float) (1 - number));
        processSilence (1);
        kestrin::host::PluginHost::pumpMessages (50);
        const auto saved = host().saveState();

        reload (defaultRate);
        ASSERT_TRUE (host().restoreState (saved));
        kestrin::host::PluginHost::pumpMessages (50);

        EXPECT_NEAR (host().value (cabinetRow), 0.001f * (float) number, 1.0e-6f);
        EXPECT_NEAR (host().value (lineRows + cabinetRow), 0.001f * (float) (1 - number), 1.0e-6f);
        EXPECT_EQ (host().saveState(), saved);
    }
}
