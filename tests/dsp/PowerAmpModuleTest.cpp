/*
 * Tests the power amp module through a small harness that owns the parameter values, the context
 * and the module. Settings are written to the values first, and the module is then told which row
 * changed. The tests follow a change through its stages: the working values derived from the
 * settings, their linear ramp, the delayed switch of the tone filter and the one-block fade of the
 * on/off switch. The last ones cover an invalid rate, reset and recovery from infinite input.
 * State carries over from one run to the next, so the number of samples run between two checks
 * matters.
 */
#include <gtest/gtest.h>

#include "dsp/ChainModuleTestSupport.h"
#include "dsp/PowerAmpModule.h"

#include <limits>

namespace
{
constexpr int rowPresence = 6;
constexpr int rowDepth = 7;
constexpr int rampLength = PowerAmpModule::rampLength;

struct Settings
{
    float model;
    float volume;
    float presence;
    float depth;
    float character;
};

struct ToneDesign
{
    float frequency;
    float q;
    float gainDb;
    int type;
};

// Pairs settings with the values the module must derive from them. The tone filter is given as
// design parameters, since its coefficients depend on the sample rate.
struct ModelCase
{
    Settings settings;
    PowerAmpModule::WorkingValues expected;
    ToneDesign tone;
};

// Expected values worked out independently from the model table.
const ModelCase modelCases[] = {
    { { 0.0f, 1.0f / 3.0f, 0.5f, 0.0f, 1.0f }, { 1.0f, 1.24f, 0.001f, 4565.127f, 0.1258925f },
      { 39.98f, 0.8084f, 4.8f, 0 } },
    { { 1.0f, 1.0f, 0.8f, 0.3f, 0.0f }, { 10.0f, 0.7422905f, 0.000851138f, 5363.556f, 0.06309573f },
      { 6164.787f, 1.866779f, 6.4f, 4 } },
    { { 0.5f, 0.0f, 0.2f, 1.0f, 1.0f }, { 0.3162278f, 2.346998f, 8.759917e-05f, 52113.81f, 0.1258925f },
      { 444.6536f, 0.06820336f, 4.8f, 0 } },
    { { 0.3f, 0.5f, 0.5f, 0.5f, 0.0f }, { 2.311763f, 0.7387253f, 0.001f, 7047.77f, 0.1778279f },
      { 87.4325f, 1.519475f, 4.0f, 2 } },
};

const double sampleRates[] = { 88200.0, 96000.0 };

// Fixes one order for the five values, so that they can be compared and interpolated in a loop.
std::array<float, 5> asArray (const PowerAmpModule::WorkingValues& v)
{
    return { v.inputGain, v.outputGain, v.leak, v.integratorGain, v.feedbackGain };
}

// Member order matters: the module is constructed from the context and the parameter block, so
// both must be declared before it and outlive it.
struct PowerAmp
{
    explicit PowerAmp (const Settings& settings, double rate = 96000.0, int maxBlock = 256) : sampleRate (rate)
    {
        line.set (rowPwAmpOnOff, 1.0f);
        // No notification here: the module is not yet prepared, and updateAllParameters reads all
        // rows at once afterwards.
        apply (settings, false);
        amp.prepare (rate, maxBlock);
        amp.updateAllParameters();
    }

    void apply (const Settings& s, bool notify)
    {
        const std::pair<int, float> rows[] = { { rowPwAmpModel, s.model }, { rowPwAmpVolume, s.volume },
                                               { rowPresence, s.presence }, { rowDepth, s.depth },
                                               { rowPwAmpCharacter, s.character } };

        for (const auto& [row, value] : rows)
        {
            line.set (row, value);

            if (notify)
                amp.setParameter (row);
        }
    }

    void set (int row, float value)
    {
        // The value has to be stored before the call, because setParameter receives only the row
        // number.
        line.set (row, value);
        amp.setParameter (row);
    }

    // Takes the signal by value, so the caller's input stays intact for comparison. Successive
    // calls continue one stream.
    std::vector<float> run (std::vector<float> signal, int blockLength = 64)
    {
        processInBlocks (amp, context, signal, blockLength);
        return signal;
    }

    // Moves the module on by count samples and drops the output, for tests that look only at its
    // values.
    void runSamples (int count, int blockLength)
    {
        run (makeSine (300.0, sampleRate, count), blockLength);
    }

    double sampleRate;
    FakeChainContext context;
    FakeParameterLine line;
    PowerAmpModule amp { context, line.block() };
};

void expectValuesNear (const std::array<float, 5>& actual, const std::array<float, 5>& expected, const char* what)
{
    // The values span from below 0.0001 to above 50000, so the tolerance is relative: about 1.04
    // for 52113.81. The small constant keeps it above zero for an expected zero.
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR (actual[i], expected[i], 2e-5f * std::abs (expected[i]) + 1e-9f) << what << ", value " << i;
}

TEST (PowerAmpModule, ModelAndSettingsGiveTheWorkingValuesAndToneFilter)
{
    for (const double rate : sampleRates)
        for (const auto& c : modelCases)
        {
            // The same working values are expected at both rates; only the tone filter is designed
            // anew for each.
            PowerAmp p (c.settings, rate);
            expectValuesNear (asArray (p.amp.getWorkingValues()), asArray (c.expected), "working values");

            BiquadCoefficients expected;
            ASSERT_TRUE (designBiquad (static_cast<float> (1.0 / rate), c.tone.frequency, c.tone.q, c.tone.gainDb,
                                       c.tone.type, expected));

            for (size_t i = 0; i < expected.size(); ++i)
                EXPECT_NEAR (p.amp.getToneCoefficients()[i], expected[i], 1e-4f) << "model " << c.settings.model;
        }
}

TEST (PowerAmpModule, FillRampWrapsFromThePositionAndEndsAtTheTarget)
{
    PowerAmpModule::RampTable table;
    // From 1 to 512 there are 511 steps of exactly 1. Starting at 500, entry 511 holds 12, the
    // ramp goes on at entry 0 with 13 and ends at 499. The extra entry after the ring holds the
    // target.
    PowerAmpModule::fillRamp (table, 500, 1.0f, 512.0f, false);
    EXPECT_FLOAT_EQ (table[500], 1.0f);
    EXPECT_FLOAT_EQ (table[511], 12.0f);
    EXPECT_FLOAT_EQ (table[0], 13.0f);
    EXPECT_FLOAT_EQ (table[499], 512.0f);
    EXPECT_FLOAT_EQ (table[rampLength], 512.0f);

    // With the last argument true there is no ramp: the whole table takes the target, whatever the
    // position.
    PowerAmpModule::fillRamp (table, 7, 1.0f, 3.0f, true);

    for (const float value : table)
        EXPECT_EQ (value, 3.0f);
}

// Blocks of uneven lengths, so that the ramp crosses block boundaries.
const int rampBlocks[] = { 100, 37, 200, 174, 1, 88, 300 };

TEST (PowerAmpModule, SettingChangesRampLinearlyOverExactly512Samples)
{
    PowerAmp p (modelCases[0].settings);
    // Running for longer than a ramp makes sure that start holds settled values.
    p.runSamples (1000, 64);
    const auto start = asArray (p.amp.getWorkingValues());
    p.apply (modelCases[1].settings, true);
    const auto target = asArray (modelCases[1].expected);
    int done = 0;

    for (const int length : rampBlocks)
    {
        p.runSamples (length, length);
        done += length;
        // The value read is the one for the next sample, so the target is reached after 511
        // samples. The running totals 511 and 512 fall on either side of the ramp's last step, and
        // the later blocks check that the value stays put.
        const float progress = static_cast<float> (std::min (done, rampLength - 1)) / (rampLength - 1);
        std::array<float, 5> expected;

        for (size_t i = 0; i < expected.size(); ++i)
            expected[i] = start[i] + (target[i] - start[i]) * progress;

        expectValuesNear (asArray (p.amp.getWorkingValues()), expected, "ramp");
    }
}

TEST (PowerAmpModule, ChangeDuringRampStartsNewRampFromTheValueInUse)
{
    PowerAmp p (modelCases[0].settings);
    p.set (rowPwAmpVolume, 1.0f);   // input gain 1 -> 10
    p.runSamples (200, 50);
    const float inUse = p.amp.getWorkingValues().inputGain;
    // After 200 samples the gain is about 4.52. The second ramp must start there, not at 1 or 10,
    // and take its full length again: 100 samples later it is near 3.70.
    EXPECT_NEAR (inUse, 1.0f + 9.0f * 200.0f / 511.0f, 1e-4f);

    p.set (rowPwAmpVolume, 0.0f);   // -> 0.316
    const float target = 0.3162278f;
    int done = 0;

    for (const int length : rampBlocks)
    {
        p.runSamples (length, 64);
        done += length;
        const float progress = static_cast<float> (std::min (done, rampLength - 1)) / (rampLength - 1);
        EXPECT_NEAR (p.amp.getWorkingValues().inputGain, inUse + (target - inUse) * progress, 1e-4f)
            << done << " samples after the second change";
    }
}

TEST (PowerAmpModule, ToneFilterChangeTakesEffectAfter512Samples)
{
    PowerAmp p (modelCases[0].settings);
    const auto before = p.amp.getToneCoefficients();
    p.set (rowDepth, 0.9f);
    // One sample short of the ramp length the old coefficients must still be reported; the single
    // sample after it brings the new ones.
    p.runSamples (rampLength - 1, 100);
    EXPECT_EQ (p.amp.getToneCoefficients(), before);
    p.runSamples (1, 1);
    EXPECT_NE (p.amp.getToneCoefficients(), before);

    // Differs from the first model case only in depth, so the changed module must end with exactly
    // the coefficients of one that started that way.
    PowerAmp direct ({ 0.0f, 1.0f / 3.0f, 0.5f, 0.9f, 1.0f });
    EXPECT_EQ (p.amp.getToneCoefficients(), direct.amp.getToneCoefficients());
}

TEST (PowerAmpModule, ToneFilterChangeIsContinuous)
{
    constexpr int length = 4096;
    const auto input = makeSine (200.0, 96000.0, length, 0.3f);
    PowerAmp steady (modelCases[2].settings), changed (modelCases[2].settings);
    const auto reference = steady.run (input);
    changed.run (std::vector<float> (input.begin(), input.begin() + 1024));
    changed.set (rowDepth, 0.0f);
    auto rest = changed.run (std::vector<float> (input.begin() + 1024, input.end()));

    float largestStep = 0.0f, largestChange = 0.0f;

    for (size_t k = 1; k < rest.size(); ++k)
        largestStep = std::max (largestStep, std::abs (rest[k] - rest[k - 1]));

    for (size_t k = 1; k < reference.size(); ++k)
        largestChange = std::max (largestChange, std::abs (reference[k] - reference[k - 1]));

    // The steady module's largest step between samples sets the scale; a click from an abrupt
    // filter change would exceed twice that.
    EXPECT_LT (largestStep, 2.0f * largestChange);
}

struct FadeCase
{
    const char* name;
    bool switchesOn;
};

const FadeCase fadeCases[] = { { "power amp on", true }, { "power amp off", false } };

TEST (PowerAmpModule, SwitchingFadesOverOneBlockThenPassesOrProcesses)
{
    constexpr int blockLength = 72;

    for (const auto& c : fadeCases)
    {
        PowerAmp switched (modelCases[1].settings), reference (modelCases[1].settings);
        switched.set (rowPwAmpOnOff, c.switchesOn ? 0.0f : 1.0f);
        const auto input = makeSine (440.0, 96000.0, blockLength * 30, 0.4f);

        for (int b = 0; b < 30; ++b)
        {
            const std::vector<float> in (input.begin() + b * blockLength, input.begin() + (b + 1) * blockLength);

            if (b == 10)
            {
                switched.set (rowPwAmpOnOff, c.switchesOn ? 1.0f : 0.0f);

                // Switching on has to start from cleared states, so the reference is cleared at
                // the same block. Otherwise its older history would make the later blocks differ.
                if (c.switchesOn)
                    reference.amp.reset();
            }

            const auto out = switched.run (in, blockLength);
            const auto on = reference.run (in, blockLength);
            const auto& off = in;

            if (b == 0)
                continue;   // the modules start up

            // Outside the fade the match is exact. When switching on, blocks 1 to 9 equal the
            // input and 11 to 29 the reference; when switching off, it is the other way round.
            if (b != 10)
                EXPECT_EQ (out, (b < 10) == c.switchesOn ? off : on) << c.name << ", block " << b;
            else
                for (int k = 0; k < blockLength; ++k)
                {
                    // The fade includes both ends: sample 0 is wholly the old signal and sample 71
                    // wholly the new one.
                    const float r = static_cast<float> (k) / (blockLength - 1);
                    const float from = c.switchesOn ? off[k] : on[k];
                    const float to = c.switchesOn ? on[k] : off[k];
                    EXPECT_NEAR (out[k], from + (to - from) * r, 1e-6f) << c.name << ", sample " << k;
                }

            // Makes sure that processing alters the signal; if it did not, the comparisons above
            // could not tell on from off.
            EXPECT_NE (on, in);
        }
    }
}

TEST (PowerAmpModule, InvalidRatePassesTheSignalUnchanged)
{
    PowerAmp p (modelCases[0].settings, 0.0);
    // The sine gets a rate of its own, because the harness holds the invalid zero.
    const auto input = makeSine (440.0, 96000.0, 1024);
    EXPECT_EQ (p.run (input), input);
}

TEST (PowerAmpModule, ResetClearsTheStates)
{
    PowerAmp p (modelCases[1].settings);
    // A loud signal at a high gain setting fills the states first, so exact silence afterwards can
    // only come from the reset.
    p.run (makeSine (100.0, 96000.0, 9600, 1.0f));
    p.amp.reset();
    const std::vector<float> silence (2048, 0.0f);
    EXPECT_EQ (p.run (silence), silence);
}

TEST (PowerAmpModule, SpoiltStatesAreCleared)
{
    for (const auto& c : modelCases)
    {
        PowerAmp p (c.settings);
        p.run (std::vector<float> (64, std::numeric_limits<float>::infinity()));
        const auto after = p.run (makeSine (1000.0, 96000.0, 2048, 1.0f));

        // The infinite input fills one block of 64. One more block is allowed for recovery, and
        // from sample 64 on every output must be finite.
        for (size_t k = 64; k < after.size(); ++k)
            ASSERT_TRUE (std::isfinite (after[k])) << "model " << c.settings.model << ", sample " << k;
    }
}
}
