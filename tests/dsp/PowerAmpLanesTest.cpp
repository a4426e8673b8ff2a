#include <gtest/gtest.h>

#include "dsp/ChainModuleTestSupport.h"
#include "dsp/PowerAmpLanes.h"
#include "dsp/PowerAmpModule.h"

#include <algorithm>
#include <memory>
#include <random>

namespace
{
constexpr int rowPresence = 6;
constexpr int rowDepth = 7;
constexpr double sampleRate = 96000.0;
constexpr int numBlocks = 240;

/** One line of the table: its settings, its input level and what happens to it on the way. */
struct LaneCase
{
    const char* name;
    float model, volume, presence, depth, character;
    float inputLevel;
    bool startsOn;
    int switchBlock;       // block before which the amp is switched over (-1: never)
    int changeBlock;       // block before which the volume moves, starting a ramp and a tone fade (-1: never)
};

// Models 4 to 7 are push-pull: their level detector moves the knee when driven hard.
const LaneCase laneCases[] = {
    { "single-ended quiet", 0.0f, 1.0f / 3.0f, 0.5f, 0.0f, 1.0f, 0.1f, true, -1, -1 },
    { "single-ended loud, dark", 0.3f, 0.9f, 0.2f, 1.0f, 0.0f, 1.5f, true, -1, -1 },
    { "push-pull sagging", 0.55f, 1.0f, 0.8f, 0.3f, 1.0f, 3.0f, true, -1, -1 },
    { "push-pull moderate", 0.9f, 0.6f, 0.5f, 0.5f, 0.0f, 0.7f, true, -1, -1 },
    { "off all along", 0.7f, 0.5f, 0.5f, 0.5f, 1.0f, 0.5f, false, -1, -1 },
    { "switched on", 0.6f, 0.7f, 0.3f, 0.1f, 1.0f, 1.0f, false, 17, -1 },
    { "switched off", 0.2f, 0.4f, 0.6f, 0.9f, 0.0f, 0.8f, true, 33, -1 },
    { "volume ramp", 0.45f, 0.2f, 0.5f, 0.5f, 1.0f, 2.0f, true, -1, 9 },
    { "ramp then off", 0.8f, 0.8f, 0.9f, 0.0f, 1.0f, 1.2f, true, 60, 40 },
    { "sagging, ramp", 0.99f, 0.95f, 0.1f, 0.7f, 1.0f, 4.0f, true, -1, 100 },
    { "quiet push-pull", 0.5f, 0.0f, 0.5f, 0.5f, 0.0f, 0.05f, true, -1, -1 },
};
constexpr int numLanes = (int) std::size (laneCases);

struct Line
{
    explicit Line (const LaneCase& c, FakeChainContext& context) : laneCase (c), amp (context, values.block())
    {
        const std::pair<int, float> rows[] = { { rowPwAmpOnOff, c.startsOn ? 1.0f : 0.0f }, { rowPwAmpModel, c.model },
                                               { rowPwAmpVolume, c.volume }, { rowPresence, c.presence },
                                               { rowDepth, c.depth }, { rowPwAmpCharacter, c.character } };
        for (const auto& [row, value] : rows)
            values.set (row, value);

        amp.prepare (sampleRate, 256);
        amp.updateAllParameters();
    }

    /** The table's events, applied before block `block`. */
    void beforeBlock (int block)
    {
        if (block == laneCase.switchBlock)
            set (rowPwAmpOnOff, laneCase.startsOn ? 0.0f : 1.0f);
        if (block == laneCase.changeBlock)
            set (rowPwAmpVolume, 1.0f - laneCase.volume);
    }

    void set (int row, float value)
    {
        values.set (row, value);
        amp.setParameter (row);
    }

    const LaneCase& laneCase;
    FakeParameterLine values;
    PowerAmpModule amp;
};

std::vector<float> laneInput (int lane, int length, float level)
{
    std::mt19937 generator ((unsigned) lane + 11u);
    std::uniform_real_distribution<float> noise (-0.3f, 0.3f);
    auto signal = makeSine (110.0 * (lane + 1), sampleRate, length, level);
    for (auto& sample : signal)
        sample += level * noise (generator);
    return signal;
}

/** Every lane's output over numBlocks blocks of the given lengths, the lanes run through path. */
std::vector<std::vector<float>> render (PowerAmpLanes::Path path, bool alone, const std::vector<int>& blockLengths)
{
    FakeChainContext context;
    std::vector<std::unique_ptr<Line>> lines;
    std::vector<std::vector<float>> signals;
    int total = 0;
    for (const int length : blockLengths)
        total += length;

    for (int lane = 0; lane < numLanes; ++lane)
    {
        lines.push_back (std::make_unique<Line> (laneCases[lane], context));
        signals.push_back (laneInput (lane, total, laneCases[lane].inputLevel));
    }

    PowerAmpLanes lanes;
    std::vector<PowerAmpModule*> modules;
    std::vector<float*> blocks ((size_t) numLanes);
    for (auto& line : lines)
        modules.push_back (&line->amp);

    int offset = 0;
    for (int block = 0; block < (int) blockLengths.size(); ++block)
    {
        const int length = blockLengths[(size_t) block];
        context.setBlockLength (length);

        for (int lane = 0; lane < numLanes; ++lane)
        {
            lines[(size_t) lane]->beforeBlock (block);
            blocks[(size_t) lane] = signals[(size_t) lane].data() + offset;
        }

        if (alone)
            for (int lane = 0; lane < numLanes; ++lane)
                modules[(size_t) lane]->process (blocks[(size_t) lane], length);
        else
            lanes.process (modules.data(), blocks.data(), numLanes, length, path);

        offset += length;
    }

    return signals;
}

std::vector<int> blockLengthsOf (int length)
{
    return std::vector<int> (numBlocks, length);
}

class PowerAmpLanesPath : public testing::TestWithParam<PowerAmpLanes::Path>
{
};

// The kernels keep the scalar code's operation order and rounding, so every lane is
// bit-identical to its module run alone. Block lengths include odd ones and lengths that are
// not multiples of the lanes' chunk.
TEST_P (PowerAmpLanesPath, EveryLaneIsBitIdenticalToItsModuleRunAlone)
{
    if (! PowerAmpLanes::isAvailable (GetParam()))
        GTEST_SKIP() << "the CPU lacks this instruction set";

    for (const auto& lengths : { blockLengthsOf (256), blockLengthsOf (97), std::vector<int> { 1, 64, 333, 2, 128, 511, 7, 256, 65 } })
    {
        const auto expected = render (PowerAmpLanes::Path::plain, true, lengths);
        const auto actual = render (GetParam(), false, lengths);

        for (int lane = 0; lane < numLanes; ++lane)
        {
            const auto& want = expected[(size_t) lane];
            const auto& got = actual[(size_t) lane];
            const auto mismatch = std::mismatch (want.begin(), want.end(), got.begin());

            EXPECT_TRUE (mismatch.first == want.end())
                << laneCases[lane].name << ", " << lengths.size() << " blocks: sample " << (mismatch.first - want.begin())
                << " is " << *mismatch.second << " for " << *mismatch.first;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Paths, PowerAmpLanesPath,
                          testing::Values (PowerAmpLanes::Path::sse2, PowerAmpLanes::Path::avx2),
                          [] (const auto& test) {
                              return std::string (test.param == PowerAmpLanes::Path::avx2 ? "Avx2" : "Sse2");
                          });

} // namespace
