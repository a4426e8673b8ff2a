#pragma once

#include <gtest/gtest.h>

#include "dsp/ChainModuleTestSupport.h"
#include "dsp/LanePath.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

/** A parameter row written before a given block. */
struct LaneEvent
{
    int block;
    int row;
    float value;
};

/** One line of a lane table: its rows at the start, what happens to it on the way, and its input level. */
struct LaneCase
{
    const char* name;
    std::vector<std::pair<int, float>> rows;
    std::vector<LaneEvent> events;
    float inputLevel;
};

/** True for modules prepared with the rate and a block length. */
template <typename Module, typename = void>
struct PreparesWithBlockLength : std::false_type {};
template <typename Module>
struct PreparesWithBlockLength<Module, std::void_t<decltype (std::declval<Module&>().prepare (0.0, 0))>> : std::true_type {};

/** True for lane runners that are prepared with the rate and the number of lines. */
template <typename Lanes, typename = void>
struct LanesArePrepared : std::false_type {};
template <typename Lanes>
struct LanesArePrepared<Lanes, std::void_t<decltype (std::declval<Lanes&>().prepare (0.0, 0))>> : std::true_type {};

/** A line's module over its own parameter values, prepared at rate. Modules that take their
    rows as values (the exciter) get them through setParameter (row, value). */
template <typename Module>
struct LaneLine
{
    static constexpr bool takesValues = std::is_invocable_v<decltype (&Module::setParameter), Module&, int, float>;

    LaneLine (const LaneCase& c, FakeChainContext& context, double rate) : laneCase (c), module (makeModule (context))
    {
        for (const auto& [row, value] : c.rows)
            values.set (row, value);

        if constexpr (takesValues)
        {
            module.prepare (rate);
            for (const auto& [row, value] : c.rows)
                module.setParameter (row, value);
        }
        else
        {
            if constexpr (PreparesWithBlockLength<Module>::value)
                module.prepare (rate, 1024);
            else
                module.prepare (rate);
            module.updateAllParameters();
        }
    }

    Module makeModule (FakeChainContext& context)
    {
        if constexpr (std::is_constructible_v<Module, ChainContext&, ParameterBlock>)
            return Module (context, values.block());
        else
            return Module (context);
    }

    void beforeBlock (int block)
    {
        for (const auto& event : laneCase.events)
            if (event.block == block)
            {
                values.set (event.row, event.value);
                if constexpr (takesValues)
                    module.setParameter (event.row, event.value);
                else
                    module.setParameter (event.row);
            }
    }

    const LaneCase& laneCase;
    FakeParameterLine values;
    Module module;
};

inline std::vector<float> laneInput (int lane, int length, float level, double rate)
{
    std::mt19937 generator ((unsigned) lane + 11u);
    std::uniform_real_distribution<float> noise (-0.3f, 0.3f);
    auto signal = makeSine (110.0 * (lane + 1), rate, length, level);
    for (auto& sample : signal)
        sample += level * noise (generator);
    return signal;
}

/** Every line's output over blocks of the given lengths: each module alone through its own
    process, or all of them together through Lanes on the given path. */
template <typename Module, typename Lanes>
std::vector<std::vector<float>> renderLanes (const std::vector<LaneCase>& cases, LanePath path, bool alone,
                                             const std::vector<int>& blockLengths, double rate)
{
    FakeChainContext context;
    std::vector<std::unique_ptr<LaneLine<Module>>> lines;
    std::vector<std::vector<float>> signals;
    int total = 0;
    for (const int length : blockLengths)
        total += length;

    for (size_t lane = 0; lane < cases.size(); ++lane)
    {
        lines.push_back (std::make_unique<LaneLine<Module>> (cases[lane], context, rate));
        signals.push_back (laneInput ((int) lane, total, cases[lane].inputLevel, rate));
    }

    Lanes lanes;
    if constexpr (LanesArePrepared<Lanes>::value)
        lanes.prepare (rate, (int) cases.size());
    std::vector<Module*> modules;
    std::vector<float*> blocks (cases.size());
    for (auto& line : lines)
        modules.push_back (&line->module);

    int offset = 0;
    for (int block = 0; block < (int) blockLengths.size(); ++block)
    {
        const int length = blockLengths[(size_t) block];
        context.setBlockLength (length);

        for (size_t lane = 0; lane < cases.size(); ++lane)
        {
            lines[lane]->beforeBlock (block);
            blocks[lane] = signals[lane].data() + (size_t) offset;
        }

        if (alone)
            for (size_t lane = 0; lane < cases.size(); ++lane)
                modules[lane]->process (blocks[lane], length);
        else
            lanes.process (modules.data(), blocks.data(), (int) cases.size(), length, path);

        offset += length;
    }

    return signals;
}

/** The lane kernels keep the scalar code's operation order and rounding, so every lane must
    be bit-identical to its module run alone (or, with a relative tolerance, within it sample
    by sample), over block lengths that include odd ones and lengths that are no multiple of
    the lanes' chunk. */
template <typename Module, typename Lanes>
void expectLanesMatchModulesAlone (const std::vector<LaneCase>& cases, LanePath path, double rate, int numBlocks,
                                   double relativeTolerance = 0.0)
{
    const std::vector<std::vector<int>> blockLengths = { std::vector<int> ((size_t) numBlocks, 256),
                                                         std::vector<int> ((size_t) numBlocks, 97),
                                                         { 1, 64, 333, 2, 128, 511, 7, 256, 65 } };

    for (const auto& lengths : blockLengths)
    {
        const auto expected = renderLanes<Module, Lanes> (cases, LanePath::plain, true, lengths, rate);
        const auto actual = renderLanes<Module, Lanes> (cases, path, false, lengths, rate);

        for (size_t lane = 0; lane < cases.size(); ++lane)
        {
            const auto& want = expected[lane];
            const auto& got = actual[lane];
            const auto mismatch = std::mismatch (want.begin(), want.end(), got.begin(), [=] (float a, float b)
            {
                return relativeTolerance == 0.0 ? a == b : std::abs ((double) b - a) <= relativeTolerance * std::abs ((double) a);
            });

            EXPECT_TRUE (mismatch.first == want.end())
                << cases[lane].name << ", " << lengths.size() << " blocks: sample " << (mismatch.first - want.begin())
                << " is " << *mismatch.second << " for " << *mismatch.first;
        }
    }
}

/** Runs a lane test for each path with lanes, skipping the paths the CPU lacks. */
class LanePathTest : public testing::TestWithParam<LanePath>
{
protected:
    void SetUp() override
    {
        if (! isLanePathAvailable (GetParam()))
            GTEST_SKIP() << "the CPU lacks this instruction set";
    }
};

inline std::string lanePathName (const testing::TestParamInfo<LanePath>& test)
{
    return test.param == LanePath::avx2 ? "Avx2" : "Sse2";
}
