#include "dsp/LaneTestSupport.h"
#include "dsp/ReverbLanes.h"
#include "dsp/ReverbModule.h"

#include <string>

namespace
{
using Row = ReverbModule::Row;

float roomValue (int room)
{
    return (float) room / 9.0f;
}

std::vector<std::pair<int, float>> reverbRows (bool on, int room, float dryWet, float delay = 0.5f, float feedback = 0.6f,
                                               float lowpass = 0.4f)
{
    return { { Row::rowOnOff, on ? 1.0f : 0.0f }, { Row::rowRoom, roomValue (room) }, { Row::rowDryWet, dryWet },
             { Row::rowDelay, delay },            { Row::rowFeedback, feedback },     { Row::rowLowpass, lowpass } };
}

/** Ten lines of the first room (more than one group holds), lines of other rooms, lines that
    join and leave their groups (switched on late, off and on again, a new room mid-tail), a
    custom room whose feedback changes inside its group and a room no other line shares. */
std::vector<LaneCase> reverbCases()
{
    std::vector<LaneCase> cases;
    static const std::string names[] = { "room 0 a", "room 0 b", "room 0 c", "room 0 d", "room 0 e",
                                         "room 0 f", "room 0 g", "room 0 h", "room 0 i", "room 0 j" };
    for (int k = 0; k < 10; ++k)
        cases.push_back ({ names[k].c_str(), reverbRows (true, 0, 0.1f * (float) k), {}, 0.2f + 0.05f * (float) k });

    cases.push_back ({ "room 3", reverbRows (true, 3, 0.8f), {}, 0.5f });
    cases.push_back ({ "room 3, dry/wet changes", reverbRows (true, 3, 0.3f), { { 9, Row::rowDryWet, 0.9f } }, 0.6f });
    cases.push_back ({ "off all along", reverbRows (false, 0, 0.5f), {}, 0.7f });
    cases.push_back ({ "switched on late", reverbRows (false, 0, 0.6f), { { 13, Row::rowOnOff, 1.0f } }, 0.5f });
    cases.push_back ({ "off and on again", reverbRows (true, 3, 0.7f),
                       { { 5, Row::rowOnOff, 0.0f }, { 8, Row::rowOnOff, 1.0f }, { 40, Row::rowOnOff, 0.0f },
                         { 47, Row::rowOnOff, 1.0f } }, 0.6f });
    cases.push_back ({ "new room mid-tail", reverbRows (true, 0, 0.9f), { { 6, Row::rowRoom, roomValue (3) },
                                                                         { 30, Row::rowRoom, roomValue (0) } }, 0.8f });
    cases.push_back ({ "custom, feedback changes", reverbRows (true, 8, 1.0f, 0.3f, 0.8f),
                       { { 7, Row::rowFeedback, 0.95f }, { 33, Row::rowLowpass, 0.9f } }, 0.4f });
    cases.push_back ({ "custom, same lengths", reverbRows (true, 8, 0.5f, 0.3f, 0.2f, 0.7f), {}, 0.9f });
    cases.push_back ({ "room 7 alone", reverbRows (true, 7, 0.6f), {}, 0.5f });
    cases.push_back ({ "silence", reverbRows (true, 0, 1.0f), {}, 0.0f });
    return cases;
}
} // namespace

using ReverbLanesPath = LanePathTest;

// Each lane runs the module's own operations in their order: bit for bit the same output,
// also for lines that join or leave their group mid-tail.
TEST_P (ReverbLanesPath, EveryLaneEqualsItsModuleRunAlone)
{
    expectLanesMatchModulesAlone<ReverbModule, ReverbLanes> (reverbCases(), GetParam(), 96000.0, 80);
}

INSTANTIATE_TEST_SUITE_P (Paths, ReverbLanesPath, testing::Values (LanePath::sse2, LanePath::avx2), lanePathName);

namespace
{
/** Four reverbs of one room over blocks of 256; line 1's input holds a NaN in block 5. */
std::vector<std::vector<float>> renderWithNonFiniteInput (LanePath path, bool alone)
{
    constexpr int numLines = 4, blockLength = 256, numBlocks = 40;
    FakeChainContext context;
    context.setBlockLength (blockLength);
    std::vector<std::unique_ptr<LaneLine<ReverbModule>>> lines;
    std::vector<ReverbModule*> modules;
    std::vector<std::vector<float>> signals;
    const LaneCase laneCase { "room 2", reverbRows (true, 2, 0.8f), {}, 0.5f };

    for (int line = 0; line < numLines; ++line)
    {
        lines.push_back (std::make_unique<LaneLine<ReverbModule>> (laneCase, context, 96000.0));
        modules.push_back (&lines.back()->module);
        signals.push_back (laneInput (line, blockLength * numBlocks, 0.5f, 96000.0));
    }
    signals[1][5 * blockLength + 77] = std::nanf ("");

    ReverbLanes lanes;
    lanes.prepare (96000.0, numLines);
    std::vector<float*> blocks (numLines);

    for (int block = 0; block < numBlocks; ++block)
    {
        for (int line = 0; line < numLines; ++line)
            blocks[(size_t) line] = signals[(size_t) line].data() + block * blockLength;

        if (alone)
            for (int line = 0; line < numLines; ++line)
                modules[(size_t) line]->process (blocks[(size_t) line], blockLength);
        else
            lanes.process (modules.data(), blocks.data(), numLines, blockLength, path);
    }
    return signals;
}
} // namespace

// The line with the NaN starts its room again, as alone; the others never see it.
TEST_P (ReverbLanesPath, NonFiniteInputRestartsOnlyItsOwnLane)
{
    const auto expected = renderWithNonFiniteInput (LanePath::plain, true);
    const auto actual = renderWithNonFiniteInput (GetParam(), false);

    for (size_t line = 0; line < expected.size(); ++line)
        for (size_t k = 0; k < expected[line].size(); ++k)
            ASSERT_TRUE (actual[line][k] == expected[line][k] || (std::isnan (actual[line][k]) && std::isnan (expected[line][k])))
                << "line " << line << ", sample " << k << ": " << actual[line][k] << " for " << expected[line][k];

    EXPECT_TRUE (std::isfinite (expected[1].back()));
}
