/*
 * Runs six filter bands in series and changes their settings without clicks. Parameter rows update
 * a band's settings and design a filter into newCoefficients, while the old filter goes on
 * sounding. beginBlock lets silent bands adopt the new filter at once, findActiveBands decides
 * whether anything has to fade, and endBlock makes the new filter current. Blocks without band
 * fades take a fused loop, or a shared lane set between loadSteadyLane and storeSteadyLane; the
 * others fade band by band along the context's ramp.
 */
#include "dsp/EqualizerModule.h"

#include "dsp/ModuleBlock.h"
#include "foundation/DefinitionTables.h"
#include "foundation/ParameterDisplay.h"
#include "foundation/TraceLog.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int rowGain0 = 20;
constexpr int rowFreq5 = 46;
constexpr int rowQ1 = 54;

// 1 / sqrt 2, the Q at which a second-order low-pass or high-pass is maximally flat.
constexpr float fixedQ = 0.70710677f;

struct BandDefault
{
    float frequency;
    int type;
};

// Corner frequency in Hz and shape of each band, one row per mode, in the order in which the bands
// run.
constexpr BandDefault modeDefaults[3][EqualizerModule::numBands] = {
    { { 50.0f, biquadHighPass }, { 120.0f, biquadLowShelf }, { 360.0f, biquadPeak },
      { 800.0f, biquadPeak }, { 2000.0f, biquadPeak }, { 6000.0f, biquadHighShelf } },
    { { 50.0f, biquadHighPass }, { 50.0f, biquadLowShelf }, { 120.0f, biquadPeak },
      { 360.0f, biquadPeak }, { 800.0f, biquadPeak }, { 4000.0f, biquadHighShelf } },
    { { 50.0f, biquadHighPass }, { 125.0f, biquadPeak }, { 350.0f, biquadPeak },
      { 800.0f, biquadPeak }, { 2000.0f, biquadPeak }, { 6000.0f, biquadLowPass } },
};

int modeForValue (float value)
{
    // Before the clamp, values below 0.5 give 0, values from 0.5 give 1, and 2 is reached only at
    // 1.
    return std::clamp (static_cast<int> (std::floor (2.0f * value)), 0, static_cast<int> (EqualizerModule::parametricMode));
}

// The two cut shapes have no gain term in their prototypes, so a gain change needs no new design
// for them.
bool hasGain (int type)
{
    return type != biquadLowPass && type != biquadHighPass;
}

/** The row's displayed value at the step of a normalised value, in single precision. */
float tableValue (int row, float value)
{
    const double* table = getParameterValueTable (row);
    jassert (table != nullptr);
    // This rounds to the nearest step, unlike the compressor's lookup, which truncates: 0.5 gives
    // step 64 here and 63 there.
    const int step = std::clamp (static_cast<int> (127.0f * value + 0.5f), 0, parameterValueTableSize - 1);
    return static_cast<float> (table[step]);
}

/** Runs a band's filter over the samples; mix (k, x, y) gives the output from input and filter output. */
template <typename Mix>
void runFilter (const BiquadCoefficients& coefficients, BiquadState& bandState, float* samples, int numSamples,
                Mix mix) noexcept
{
    // Local copies cannot alias the float samples, so the loop need not reload them after every
    // write.
    const BiquadCoefficients c = coefficients;
    BiquadState state = bandState;

    for (int k = 0; k < numSamples; ++k)
    {
        const float x = samples[k];
        const float y = state.process (c, x);
        state.flushDenormals();
        samples[k] = mix (k, x, y);
    }

    bandState = state;
}

/** Runs count bands in series sample by sample, their states in locals, so that the bands'
    recursions overlap instead of each waiting on its own. */
template <int count>
void runSeries (const BiquadCoefficients* const* coefficients, BiquadState* const* bandStates,
                float* samples, int numSamples) noexcept
{
    std::array<BiquadCoefficients, count> c;
    std::array<BiquadState, count> state;

    for (int b = 0; b < count; ++b)
    {
        c[static_cast<size_t> (b)] = *coefficients[b];
        state[static_cast<size_t> (b)] = *bandStates[b];
    }

    for (int k = 0; k < numSamples; ++k)
    {
        float x = samples[k];

        for (int b = 0; b < count; ++b)
        {
            x = state[static_cast<size_t> (b)].process (c[static_cast<size_t> (b)], x);
            state[static_cast<size_t> (b)].flushDenormals();
        }

        samples[k] = x;
    }

    for (int b = 0; b < count; ++b)
        *bandStates[b] = state[static_cast<size_t> (b)];
}

// Turns the run-time band count into a compile-time one by counting down: with 4 active bands, 6
// and 5 do not match and runSeries<4> runs. At 0 the recursion ends and the samples stay as they
// are.
template <int count>
void runSeriesOf (int active, const BiquadCoefficients* const* coefficients, BiquadState* const* bandStates,
                  float* samples, int numSamples) noexcept
{
    if constexpr (count > 0)
    {
        if (active == count)
            runSeries<count> (coefficients, bandStates, samples, numSamples);
        else
            runSeriesOf<count - 1> (active, coefficients, bandStates, samples, numSamples);
    }
}
}

EqualizerModule::EqualizerModule (ChainContext& chainContext, ParameterBlock parameterBlock)
    : context (chainContext), parameters (parameterBlock)
{
    for (int b = 0; b < numBands; ++b)
    {
        auto& band = bands[static_cast<size_t> (b)];
        band.frequency = band.userFrequency = modeDefaults[guitarMode][b].frequency;
        band.type = modeDefaults[guitarMode][b].type;
        band.q = band.userQ = fixedQ;
    }
}

void EqualizerModule::prepare (double sampleRate, int maxBlockSize)
{
    if (sampleRate <= 0.0 || maxBlockSize <= 0)
        traceLog ("Equaliser: invalid sample rate %f or block size %d; the bands stay as they are",
                  sampleRate, maxBlockSize);

    // An invalid rate becomes period 0, which designBiquad rejects, so the bands keep their
    // coefficients. The work buffer holds at least one sample in any case.
    samplePeriod = sampleRate > 0.0 ? static_cast<float> (1.0 / sampleRate) : 0.0f;
    work.assign (static_cast<size_t> (std::max (1, maxBlockSize)), 0.0f);
    reset();

    for (auto& band : bands)
    {
        // The states have just been cleared, so the new filter is installed directly instead of
        // being left pending for a crossfade.
        if (designBand (band))
            band.coefficients = band.newCoefficients;

        band.newCoefficientsPending = false;
    }
}

// Loads the mode's frequencies and shapes but keeps the gains. Outside parametric mode every band
// is on with the fixed Q; in parametric mode the inner bands get their user Q back, while the
// outer two keep the Q they have.
void EqualizerModule::setMode (int newMode, bool recompute)
{
    mode = std::clamp (newMode, static_cast<int> (guitarMode), static_cast<int> (parametricMode));

    for (int b = 0; b < numBands; ++b)
    {
        auto& band = bands[static_cast<size_t> (b)];
        band.frequency = modeDefaults[mode][b].frequency;
        band.type = modeDefaults[mode][b].type;

        if (! isParametric())
        {
            band.on = true;
            band.q = fixedQ;
        }
        else if (b != 0 && b != numBands - 1)
        {
            band.q = band.userQ;
        }
    }

    if (recompute)
        for (int b = 0; b < numBands; ++b)
            computeBand (b);
}

bool EqualizerModule::designBand (Band& band) const
{
    // The normalised gain maps 0 to -20 dB, 0.5 to 0 dB and 1 to +20 dB.
    return designBiquad (samplePeriod, band.frequency, band.q, band.gain * 40.0f - 20.0f, band.type,
                         band.newCoefficients);
}

// A rejected design leaves the pending flag alone, so the band goes on with the filter it has.
void EqualizerModule::computeBand (int b)
{
    auto& band = bands[static_cast<size_t> (b)];

    if (designBand (band))
        band.newCoefficientsPending = true;
}

void EqualizerModule::setParameter (int row)
{
    const float value = parameters[row];

    if (row == rowEqOnOff)
        onOff.set (value > 0.5f);
    else if (row == rowEqMode)
    {
        // setMode overwrites frequencies and shapes, so it runs only when the mode really changes.
        if (modeForValue (value) != mode)
            setMode (modeForValue (value), true);
    }
    else if (row >= rowGain0 && row < rowGain0 + numBands)
        setGain (row - rowGain0, value);
    else if (row >= rowEqFreq0 && row <= rowFreq5)
        setFrequency (row - rowEqFreq0, row);
    else if (row >= rowEqBandOn0 && row < rowEqBandOn0 + numBands)
        setBandOn (row - rowEqBandOn0, value > 0.5f);
    else if (row == rowEqLowType)
        setOuterType (0, value);
    else if (row == rowEqHighType)
        setOuterType (numBands - 1, value);
    else if (row >= rowQ1 && row < rowEqHighType)
        setUserQ (row - rowEqLowType, value);
}

void EqualizerModule::setGain (int b, float value)
{
    auto& band = bands[static_cast<size_t> (b)];

    if (value == band.gain)
        return;

    // Stored even when the current shape ignores it, because a later change of mode or type
    // designs with it.
    band.gain = value;

    if (hasGain (band.type))
        computeBand (b);
}

void EqualizerModule::setFrequency (int b, int row)
{
    auto& band = bands[static_cast<size_t> (b)];
    const float value = tableValue (row, parameters[row]);
    // This row's table value is scaled by 1000 to reach Hz; the other frequency rows are used
    // directly.
    band.userFrequency = row == rowFreq5 ? 1000.0f * value : value;

    // The first band follows its frequency row in every mode, the others only in parametric mode.
    if (b == 0 || isParametric())
    {
        band.frequency = band.userFrequency;
        computeBand (b);
    }
}

void EqualizerModule::setBandOn (int b, bool on)
{
    auto& band = bands[static_cast<size_t> (b)];

    // Outside parametric mode a band can be switched on but not off.
    if (on != band.on && (on || isParametric()))
        band.on = on;
}

void EqualizerModule::setOuterType (int b, float value)
{
    if (! isParametric())
        return;

    // Each quarter of the range selects one shape, and the high shelf is reached only at 1. For
    // example, 0.5 gives 2, a peak.
    bands[static_cast<size_t> (b)].type = std::clamp (static_cast<int> (std::floor (4.0f * value)), 0,
                                                      static_cast<int> (biquadHighShelf));
    computeBand (b);
}

void EqualizerModule::setUserQ (int b, float value)
{
    auto& band = bands[static_cast<size_t> (b)];
    // The row is linear in 1/Q: 0 gives Q 100 and 1 gives Q 0.25. The added 0.01 prevents a
    // division by zero.
    band.userQ = 1.0f / (3.99f * value + 0.01f);

    if (isParametric())
    {
        band.q = band.userQ;
        computeBand (b);
    }
}

// Gains, switches and user Qs are loaded first because setMode designs with them. The frequency
// and type rows must follow setMode, which has just replaced those settings with the mode's
// defaults. Repeated designs of a band overwrite each other, so the last one counts.
void EqualizerModule::updateAllParameters()
{
    const int newMode = modeForValue (parameters[rowEqMode]);

    for (int b = 0; b < numBands; ++b)
    {
        auto& band = bands[static_cast<size_t> (b)];
        band.gain = parameters[rowGain0 + b];
        band.on = newMode != parametricMode || parameters[rowEqBandOn0 + b] != 0.0f;

        if (b != 0 && b != numBands - 1)
            band.userQ = 1.0f / (3.99f * parameters[rowEqLowType + b] + 0.01f);
    }

    setMode (newMode, true);
    setParameter (rowEqOnOff);

    for (int row = rowEqFreq0; row <= rowEqHighType; ++row)
        setParameter (row);
}

void EqualizerModule::process (float* samples, int numSamples) noexcept
{
    if (onOff.isBypassed() || work.empty())
        return;

    const float* ramp = context.getRampTable();
    // This has to precede findActiveBands: it clears pending filters of silent bands, which would
    // otherwise make the block look unsteady.
    beginBlock();
    const ActiveBands active = findActiveBands();

    // A block longer than the work buffer is cut into slices. The ramp is indexed by the offset in
    // the whole block, so fades run across slices without restarting.
    forEachSlice (numSamples, static_cast<int> (work.size()), [&] (int offset, int length)
    {
        // The bands filter a copy, since the switch fade below still needs the dry samples.
        std::copy (samples + offset, samples + offset + length, work.data());

        if (active.steady)
            runSeriesOf<numBands> (active.count, active.coefficients.data(), active.states.data(), work.data(), length);
        else
            for (auto& band : bands)
                processBand (band, work.data(), ramp + offset, length);

        for (int k = 0; k < length; ++k)
            samples[offset + k] = onOff.mix (samples[offset + k], work[static_cast<size_t> (k)], ramp[offset + k]);
    });

    endBlock();
}

bool EqualizerModule::loadSteadyLane (EqualizerLaneSet& set, int lane) noexcept
{
    if (onOff.isBypassed() || onOff.isFading() || work.empty())
        return false;

    // If the block turns out not to be steady, process calls beginBlock again. That is harmless,
    // because the bands' last-block flags have not changed and the same bands are reset the same
    // way.
    beginBlock();
    const ActiveBands active = findActiveBands();
    if (! active.steady)
        return false;

    using Set = EqualizerLaneSet;
    for (int stage = 0; stage < Set::numStages; ++stage)
    {
        const bool used = stage < active.count;
        // Unused stages pass the signal through with zero states, so lines with different band
        // counts can share one set.
        const auto& c = used ? *active.coefficients[(size_t) stage] : identityBiquad;
        const BiquadState state = used ? *active.states[(size_t) stage] : BiquadState {};
        const float values[Set::fieldsPerStage] = { c[0], c[1], c[2], c[3], c[4], state.s1, state.s2 };

        for (int k = 0; k < Set::fieldsPerStage; ++k)
            set.values[stage * Set::fieldsPerStage + k][lane] = values[k];
    }

    return true;
}

void EqualizerModule::storeSteadyLane (const EqualizerLaneSet& set, int lane, int /* numSamples */) noexcept
{
    using Set = EqualizerLaneSet;
    // The list is rebuilt to match stages to bands, so no band may be switched between loading and
    // storing a lane; otherwise states would return to the wrong band.
    const ActiveBands active = findActiveBands();

    for (int stage = 0; stage < active.count; ++stage)
        *active.states[(size_t) stage] = { set.values[stage * Set::fieldsPerStage + 5][lane],
                                           set.values[stage * Set::fieldsPerStage + 6][lane] };

    endBlock();
}

void EqualizerModule::beginBlock() noexcept
{
    const bool equaliserFadesIn = onOff.isOn() && onOff.isFading();

    // A band that is silent when the block starts takes its new filter at once, from a clear state.
    for (auto& band : bands)
    {
        // When the whole equaliser fades in, the states date from before it was switched off, so
        // they are cleared even for bands that were on.
        if (! band.onInLastBlock || equaliserFadesIn)
        {
            if (band.newCoefficientsPending)
                band.coefficients = band.newCoefficients;

            band.newCoefficientsPending = false;
            band.state = band.newState = {};
        }
    }
}

EqualizerModule::ActiveBands EqualizerModule::findActiveBands() noexcept
{
    ActiveBands active;

    for (auto& band : bands)
    {
        // One band that switches or has a pending filter makes the whole block unsteady, even if
        // the other bands are unchanged.
        active.steady = active.steady && band.on == band.onInLastBlock && ! band.newCoefficientsPending;

        if (band.on)
        {
            active.coefficients[static_cast<size_t> (active.count)] = &band.coefficients;
            active.states[static_cast<size_t> (active.count++)] = &band.state;
        }
    }

    return active;
}

// Handles four cases: old filter to new, steady, dry to filtered, and filtered to dry. A band that
// is off and was off leaves the samples alone. The ramp runs from 0 to 1, so a crossfade starts on
// the old filter's output and ends on the new one's.
void EqualizerModule::processBand (Band& band, float* samples, const float* ramp, int numSamples) noexcept
{
    const auto& c = band.coefficients;

    if (band.on && band.onInLastBlock && band.newCoefficientsPending)
    {
        for (int k = 0; k < numSamples; ++k)
        {
            const float x = samples[k];
            const float y0 = band.state.process (c, x);
            // Both filters see the same input and keep separate states, so the new one has settled
            // on the signal by the time it takes over.
            const float y1 = band.newState.process (band.newCoefficients, x);
            band.state.flushDenormals();
            band.newState.flushDenormals();
            samples[k] = y0 + (y1 - y0) * ramp[k];
        }
    }
    else if (band.on && band.onInLastBlock)
        runFilter (c, band.state, samples, numSamples, [] (int, float, float y) { return y; });
    else if (band.on)
        runFilter (c, band.state, samples, numSamples,
                   [ramp] (int k, float x, float y) { return x + (y - x) * ramp[k]; });
    else if (band.onInLastBlock)
        runFilter (c, band.state, samples, numSamples,
                   [ramp] (int k, float x, float y) { return y + (x - y) * ramp[k]; });
}

// Runs once per block, after all slices, because the crossfade needs both filters until the last
// sample.
void EqualizerModule::endBlock() noexcept
{
    for (auto& band : bands)
    {
        if (band.newCoefficientsPending)
        {
            band.coefficients = band.newCoefficients;
            // The new filter's state moves along with its coefficients, so the next block
            // continues without a jump.
            band.state = band.newState;
            band.newState = {};
            band.newCoefficientsPending = false;
        }

        // Without this, one NaN or infinite input would stay in the recursion and spoil all later
        // blocks.
        band.state.clearIfNotFinite();
        band.onInLastBlock = band.on;
    }

    onOff.endBlock();
}

// Clears only the filter memories; settings, coefficients and pending designs remain.
void EqualizerModule::reset() noexcept
{
    for (auto& band : bands)
        band.state = band.newState = {};
}

float EqualizerModule::getFrequency (int band) const noexcept
{
    return bands[static_cast<size_t> (band)].frequency;
}

float EqualizerModule::getQ (int band) const noexcept
{
    return bands[static_cast<size_t> (band)].q;
}

float EqualizerModule::getQDisplayValue (int band) const noexcept
{
    // Inverse of Q, which is the scale the Q rows are linear in: Q 0.25 shows as 4.
    return 1.0f / getQ (band);
}
