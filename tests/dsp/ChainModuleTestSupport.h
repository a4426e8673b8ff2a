#pragma once

#include "dsp/ChainContext.h"
#include "foundation/DefinitionTables.h"
#include "foundation/ParameterBlock.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <vector>

/** A chain context whose ramp table follows the length of the block about to be processed. */
class FakeChainContext : public ChainContext
{
public:
    void setBlockLength (int length)
    {
        ramp.resize (static_cast<size_t> (length));

        for (int k = 0; k < length; ++k)
            ramp[static_cast<size_t> (k)] = length > 1 ? static_cast<float> (k) / static_cast<float> (length - 1) : 1.0f;
    }

    /** Replaces the next block's ramp by a constant, to see which filter each end of a fade uses. */
    void setConstantRamp (int length, float value) { ramp.assign (static_cast<size_t> (length), value); }

    const float* getRampTable() const noexcept override { return ramp.data(); }

private:
    std::vector<float> ramp;
};

/** The host values of one line, starting at the rows' defaults. */
class FakeParameterLine
{
public:
    FakeParameterLine()
    {
        for (int row = 0; row < numLineRows; ++row)
            values[static_cast<size_t> (row)] = parameterInfos[static_cast<size_t> (row)].normalisedDefault;
    }

    void set (int row, float value) { values[static_cast<size_t> (row)] = value; }
    ParameterBlock block() const { return ParameterBlock (values.data()); }

private:
    std::array<std::atomic<float>, numLineRows> values;
};

inline std::vector<float> makeSine (double frequency, double sampleRate, int length, float amplitude = 0.5f)
{
    std::vector<float> signal (static_cast<size_t> (length));

    for (int k = 0; k < length; ++k)
        signal[static_cast<size_t> (k)] = amplitude * static_cast<float> (std::sin (6.283185307179586 * frequency * k / sampleRate));

    return signal;
}

/** Runs a module over the signal in place, in blocks of blockLength samples. */
template <typename Module>
void processInBlocks (Module& module, FakeChainContext& context, std::vector<float>& signal, int blockLength)
{
    for (size_t offset = 0; offset < signal.size(); offset += static_cast<size_t> (blockLength))
    {
        const int length = static_cast<int> (std::min (signal.size() - offset, static_cast<size_t> (blockLength)));
        context.setBlockLength (length);
        module.process (signal.data() + offset, length);
    }
}

/** RMS level in dB of the output over the input for the samples from start on. */
inline double gainDb (const std::vector<float>& input, const std::vector<float>& output, size_t start)
{
    double in = 0.0;
    double out = 0.0;

    for (size_t k = start; k < input.size(); ++k)
    {
        in += static_cast<double> (input[k]) * input[k];
        out += static_cast<double> (output[k]) * output[k];
    }

    return 10.0 * std::log10 (out / in);
}
