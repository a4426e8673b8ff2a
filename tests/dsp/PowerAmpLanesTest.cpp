/*
 * Compares the power amp's lane runner with single modules for a table of lines processed side by
 * side. The lines differ in model, level and switching, so neighbouring lanes are in different
 * states within the same call. The shared helper renders the table both ways and compares every
 * sample.
 */
#include "dsp/LaneTestSupport.h"
#include "dsp/PowerAmpLanes.h"

namespace
{
constexpr int rowPresence = 6;
constexpr int rowDepth = 7;

// Lists the rows in the order in which a line writes them; all are set before the module is
// prepared.
std::vector<std::pair<int, float>> ampRows (bool on, float model, float volume, float presence, float depth, float character)
{
    return { { rowPwAmpOnOff, on ? 1.0f : 0.0f }, { rowPwAmpModel, model }, { rowPwAmpVolume, volume },
             { rowPresence, presence }, { rowDepth, depth }, { rowPwAmpCharacter, character } };
}

// Models 4 to 7 are push-pull: their level detector moves the knee when driven hard. A volume
// change starts a 512-sample ramp and a tone filter cross-fade.
const std::vector<LaneCase> ampCases = {
    { "single-ended quiet", ampRows (true, 0.0f, 1.0f / 3.0f, 0.5f, 0.0f, 1.0f), {}, 0.1f },
    { "single-ended loud, dark", ampRows (true, 0.3f, 0.9f, 0.2f, 1.0f, 0.0f), {}, 1.5f },
    { "push-pull sagging", ampRows (true, 0.55f, 1.0f, 0.8f, 0.3f, 1.0f), {}, 3.0f },
    { "push-pull moderate", ampRows (true, 0.9f, 0.6f, 0.5f, 0.5f, 0.0f), {}, 0.7f },
    { "off all along", ampRows (false, 0.7f, 0.5f, 0.5f, 0.5f, 1.0f), {}, 0.5f },
    { "switched on", ampRows (false, 0.6f, 0.7f, 0.3f, 0.1f, 1.0f), { { 17, rowPwAmpOnOff, 1.0f } }, 1.0f },
    { "switched off", ampRows (true, 0.2f, 0.4f, 0.6f, 0.9f, 0.0f), { { 33, rowPwAmpOnOff, 0.0f } }, 0.8f },
    { "volume ramp", ampRows (true, 0.45f, 0.2f, 0.5f, 0.5f, 1.0f), { { 9, rowPwAmpVolume, 0.8f } }, 2.0f },
    { "ramp then off", ampRows (true, 0.8f, 0.8f, 0.9f, 0.0f, 1.0f),
      { { 40, rowPwAmpVolume, 0.2f }, { 60, rowPwAmpOnOff, 0.0f } }, 1.2f },
    { "sagging, model change", ampRows (true, 0.99f, 0.95f, 0.1f, 0.7f, 1.0f), { { 100, rowPwAmpModel, 0.1f } }, 4.0f },
    { "quiet push-pull", ampRows (true, 0.5f, 0.0f, 0.5f, 0.5f, 0.0f), {}, 0.05f },
};
}

using PowerAmpLanesPath = LanePathTest;

TEST_P (PowerAmpLanesPath, EveryLaneIsBitIdenticalToItsModuleRunAlone)
{
    // With 240 blocks, the runs of 256 and 97 samples go well past the latest event, at block 100.
    // Eleven lines are no multiple of four or eight, the number of floats in an SSE2 or AVX2
    // register.
    expectLanesMatchModulesAlone<PowerAmpModule, PowerAmpLanes> (ampCases, GetParam(), 96000.0, 240);
}

INSTANTIATE_TEST_SUITE_P (Paths, PowerAmpLanesPath, testing::Values (LanePath::sse2, LanePath::avx2), lanePathName);
