/*
 * Compares the compressor lanes with compressor modules that each run alone, over a table of cases
 * and once for each of the SSE2 and AVX2 paths. A case lists the starting values of the module's
 * rows and, where needed, row changes made during the run. The shared helper does the running and
 * comparing, so covering a new situation takes only another table entry.
 */
#include "dsp/CompressorLanes.h"
#include "dsp/LaneTestSupport.h"

namespace
{
using Row = CompressorModule::Row;

// Gives a value for each of the six rows, so a case doesn't lean on the rows' defaults. The
// numbers are normalised, not dB or ms: a threshold of 0.3 means -63 + 0.3 * 63 = -44.1 dB.
std::vector<std::pair<int, float>> compressorRows (bool on, float threshold, float ratio, float attack, float release, float makeUp)
{
    return { { Row::rowOnOff, on ? 1.0f : 0.0f }, { Row::rowThreshold, threshold }, { Row::rowRatio, ratio },
             { Row::rowAttack, attack },          { Row::rowRelease, release },     { Row::rowMakeUp, makeUp } };
}

// A threshold or make-up change ramps over one block; switching fades over one block.
const std::vector<LaneCase> compressorCases = {
    { "heavy", compressorRows (true, 0.3f, 1.0f, 0.0f, 0.2f, 0.4f), {}, 0.9f },
    { "gentle", compressorRows (true, 0.7f, 0.2f, 0.5f, 0.8f, 0.1f), {}, 0.5f },
    { "ratio one", compressorRows (true, 0.2f, 0.0f, 0.3f, 0.3f, 0.0f), {}, 0.7f },
    { "below the threshold", compressorRows (true, 1.0f, 0.8f, 0.1f, 0.1f, 0.2f), {}, 0.05f },
    { "off all along", compressorRows (false, 0.3f, 0.9f, 0.2f, 0.5f, 0.3f), {}, 0.6f },
    { "switched on", compressorRows (false, 0.4f, 0.6f, 0.9f, 0.4f, 0.2f), { { 11, Row::rowOnOff, 1.0f } }, 0.8f },
    { "switched off", compressorRows (true, 0.5f, 0.7f, 0.6f, 1.0f, 0.5f), { { 25, Row::rowOnOff, 0.0f } }, 0.8f },
    { "threshold and make-up ramp", compressorRows (true, 0.6f, 0.5f, 0.2f, 0.6f, 0.3f),
      { { 7, Row::rowThreshold, 0.2f }, { 40, Row::rowMakeUp, 0.9f }, { 41, Row::rowRatio, 1.0f } }, 1.2f },
    { "silence", compressorRows (true, 0.1f, 1.0f, 0.0f, 0.0f, 0.6f), {}, 0.0f },
};
}

using CompressorLanesPath = LanePathTest;

// The detector is bit-identical; the gain's power is a polynomial one in the lanes.
TEST_P (CompressorLanesPath, EveryLaneIsWithinOnePartInAHundredThousandOfItsModuleRunAlone)
{
    // The last argument is the tolerance. It can't be zero here, because the lanes compute the
    // gain's power with a polynomial and so differ slightly from the module.
    expectLanesMatchModulesAlone<CompressorModule, CompressorLanes> (compressorCases, GetParam(), 96000.0, 120, 1.0e-5);
}

INSTANTIATE_TEST_SUITE_P (Paths, CompressorLanesPath, testing::Values (LanePath::sse2, LanePath::avx2), lanePathName);
