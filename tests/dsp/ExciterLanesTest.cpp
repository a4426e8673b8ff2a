/*
 * Runs seven parameter scenarios of the exciter through its lane version and through single
 * modules, and expects bit-identical output on both the SSE2 and the AVX2 path. Each scenario
 * holds start values and, for some, changes during the run, so steady gains, ramps and fades are
 * compared alike.
 */
#include "dsp/ExciterLanes.h"
#include "dsp/LaneTestSupport.h"

namespace
{
using Row = ExciterModule::Row;

// The gains are independent of the switch, so a lane can start off with non-zero gains.
std::vector<std::pair<int, float>> exciterRows (bool on, float highs, float lows)
{
    return { { Row::rowOnOff, on ? 1.0f : 0.0f }, { Row::rowHighGain, highs }, { Row::rowLowGain, lows } };
}

// A gain change ramps over one block; switching fades over one block.
const std::vector<LaneCase> exciterCases = {
    { "bright", exciterRows (true, 0.9f, 0.1f), {}, 0.5f },
    { "warm", exciterRows (true, 0.0f, 0.8f), {}, 0.9f },
    { "flat", exciterRows (true, 0.0f, 0.0f), {}, 0.3f },
    { "off all along", exciterRows (false, 0.7f, 0.7f), {}, 0.6f },
    { "switched on", exciterRows (false, 0.5f, 0.3f), { { 11, Row::rowOnOff, 1.0f } }, 0.7f },
    { "switched off", exciterRows (true, 0.6f, 0.2f), { { 25, Row::rowOnOff, 0.0f } }, 0.8f },
    { "gain ramps", exciterRows (true, 0.2f, 0.4f), { { 7, Row::rowHighGain, 1.0f }, { 40, Row::rowLowGain, 0.0f } }, 1.2f },
};
}

using ExciterLanesPath = LanePathTest;

TEST_P (ExciterLanesPath, EveryLaneIsBitIdenticalToItsModuleRunAlone)
{
    expectLanesMatchModulesAlone<ExciterModule, ExciterLanes> (exciterCases, GetParam(), 96000.0, 120);
}

INSTANTIATE_TEST_SUITE_P (Paths, ExciterLanesPath, testing::Values (LanePath::sse2, LanePath::avx2), lanePathName);
