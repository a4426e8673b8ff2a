#pragma once

#include <gtest/gtest.h>

#include "dsp/ChainContext.h"
#include "foundation/DefinitionTables.h"
#include "foundation/ParameterBlock.h"
#include "support/RandomSignal.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <vector>

namespace fxtest
{
/** Supplies the ramp table of the block about to be processed, as the processor does. */
class RampContext : public ChainContext
{
public:
    const float* getRampTable() const noexcept override { return ramp.data(); }

    void setBlockLength (int n)
    {
        ramp.resize ((size_t) n);

        for (int k = 0; k < n; ++k)
            ramp[(size_t) k] = n > 1 ? (float) k / (float) (n - 1) : 1.0f;
    }

    float rampAt (int k) const { return ramp[(size_t) k]; }

private:
    std::vector<float> ramp;
};

/** Host values of one line, all 0; element r is row r, as the processor lays them out. */
class LineValues
{
public:
    LineValues()
    {
        for (auto& v : values)
            v.store (0.0f);
    }

    void set (int row, float v) { values[(size_t) row].store (v); }
    ParameterBlock block() const { return ParameterBlock (values.data()); }

private:
    std::array<std::atomic<float>, numParameterRows> values;
};

using Signal = std::vector<float>;

inline Signal noise (int n, unsigned seed, float amplitude = 0.5f)
{
    return kestrin::test::randomSamples ((size_t) n, seed, amplitude);
}

inline Signal sine (int n, double frequency, double rate, float amplitude)
{
    Signal s ((size_t) n);

    for (int k = 0; k < n; ++k)
        s[(size_t) k] = amplitude * (float) std::sin (2.0 * M_PI * frequency * k / rate);

    return s;
}

inline double rms (const float* samples, int n)
{
    double sum = 0.0;

    for (int k = 0; k < n; ++k)
        sum += (double) samples[k] * samples[k];

    return std::sqrt (sum / n);
}

inline double decibels (double ratio)
{
    return 20.0 * std::log10 (ratio);
}

/** What the shared checks need of a module: its context, switching it and processing one block. */
struct ModuleHandle
{
    RampContext& context;
    std::function<void (bool)> setOn;
    std::function<void (float*, int)> process;
};

/** Runs signal through the module in blocks of blockLength, setting the ramp for each block. */
inline Signal runBlocks (const ModuleHandle& module, Signal signal, int blockLength)
{
    for (int offset = 0; offset < (int) signal.size(); offset += blockLength)
    {
        const int n = std::min (blockLength, (int) signal.size() - offset);
        module.context.setBlockLength (n);
        module.process (signal.data() + offset, n);
    }

    return signal;
}

/** Switching on and off cross-fades linearly between dry and processed over exactly one
    block: 'switched' is compared with 'steady', an identical module that stays on. */
inline void expectOneBlockFades (const ModuleHandle& steady, const ModuleHandle& switched, int n, unsigned seed)
{
    steady.setOn (true);
    runBlocks (steady, Signal ((size_t) n, 0.0f), n);   // both start from silent states
    runBlocks (switched, Signal ((size_t) n, 0.0f), n);

    struct Step
    {
        bool on;
        bool fading;
    };

    for (const Step step : { Step { true, true }, Step { true, false }, Step { false, true }, Step { false, false } })
    {
        switched.setOn (step.on);
        const auto input = noise (n, seed++);
        const auto reference = runBlocks (steady, input, n);
        const auto output = runBlocks (switched, input, n);
        const char* what = step.on ? (step.fading ? "fading in" : "on") : (step.fading ? "fading out" : "off");

        for (int k = 0; k < n; ++k)
        {
            const float r = switched.context.rampAt (k);
            const float x = input[(size_t) k], p = reference[(size_t) k];

            if (step.fading)
                ASSERT_NEAR (output[(size_t) k], step.on ? r * p + (1.0f - r) * x : (1.0f - r) * p + r * x, 1e-5f)
                    << what << ", sample " << k;
            else
                ASSERT_EQ (output[(size_t) k], step.on ? p : x) << what << ", sample " << k;
        }
    }
}

/** A non-finite input sample spoils at most the block it arrives in. */
inline void expectRecoveryFromNonFiniteInput (const ModuleHandle& module, int n)
{
    module.setOn (true);

    for (const float bad : { NAN, INFINITY, -INFINITY })
    {
        for (const int position : { 0, n / 2 + 1, n - 1 })
        {
            auto spoiled = noise (n, 3);
            spoiled[(size_t) position] = bad;
            runBlocks (module, spoiled, n);

            const auto output = runBlocks (module, noise (4 * n, 4), n);
            for (const float y : output)
                ASSERT_TRUE (std::isfinite (y)) << "after " << bad << " at sample " << position;
        }
    }
}
}
