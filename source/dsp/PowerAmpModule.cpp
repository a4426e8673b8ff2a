/*
 * Drives a soft saturating stage inside an integrating feedback loop, passes the result through a
 * tone filter, and turns settings into the numbers both need. The setters store a setting and call
 * updateModel, which adjusts a copy of the model's table values and hands it to designTone,
 * setLevelDetector and setRampTargets. process sends samples through processSample while a ramp or
 * fade runs, and the rest through processSteady, which reads the working values only once. Both
 * routes share the loop state, the tone state and rampPosition, so each must leave them ready for
 * the other.
 */
#include "dsp/PowerAmpModule.h"

#include "foundation/DefinitionTables.h"
#include "foundation/RowMapping.h"
#include "foundation/TraceLog.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int rowPwAmpPresence = 6;
constexpr int rowPwAmpDepth = 7;
// Models are told apart only by their index in powerAmpModels, so a row inserted before index 4
// shifts which ones count as push-pull.
constexpr int firstPushPullModel = 4;
constexpr float twoPi = 6.2831855f;
// Far above the smallest normal float, about 1.2e-38, so decaying states become zero before they
// turn denormal and slow the arithmetic.
constexpr float stateFloor = 1e-15f;

float volumeForValue (float value)
{
    // 0 gives -10 dB (about 0.316), 1/3 gives unity and 1 gives +20 dB (10). The negative powers
    // in setRampTargets need a result above zero.
    return std::pow (10.0f, (30.0f * value - 10.0f) / 20.0f);
}

float flushTiny (float value)
{
    return std::abs (value) < stateFloor ? 0.0f : value;
}

float cube (float value)
{
    return value * value * value;
}

/** The soft saturation of u = z / 10, u (|u| + 4 + knee) / (|u| (|u| + 4) + 0.3), with the
    division by 10 folded into the constants so that only one division remains. */
float saturateTenth (float z, float kneeOffset) noexcept
{
    const float magnitude = std::abs (z);
    // With knee 0, z = 10 gives 10 * 50 / 530 = 0.94. A knee of -4 cancels the 40; anything lower
    // would flip the sign of small inputs.
    return z * (magnitude + 40.0f + 10.0f * kneeOffset) / (magnitude * (magnitude + 40.0f) + 30.0f);
}

/** One tone filter step whose output is flushed below the state floor. */
float filterFlushed (BiquadState& state, const BiquadCoefficients& c, float v) noexcept
{
    const float y = flushTiny (state.output (c, v));
    state.advance (c, v, y);
    return y;
}
}

PowerAmpModule::PowerAmpModule (ChainContext& chainContext, ParameterBlock parameterBlock)
    : context (chainContext), parameters (parameterBlock)
{
}

void PowerAmpModule::prepare (double sampleRate, int /* maxBlockSize: the amp works sample by sample */)
{
    reset();

    if (sampleRate <= 0.0)
    {
        traceLog ("Power amp: invalid sample rate %f; the signal passes unchanged", sampleRate);
        // A period of exactly 0 marks the amp as unprepared: process leaves the samples alone and
        // updateModel returns at once.
        samplePeriod = 0.0f;
        return;
    }

    samplePeriod = static_cast<float> (1.0 / sampleRate);
    updateModel (true);
}

// Coefficients, ramps and fadeCount are kept, so a running cross-fade carries on with emptied
// filters.
void PowerAmpModule::reset() noexcept
{
    toneState = newToneState = {};
    loop = {};
}

void PowerAmpModule::fillRamp (RampTable& table, int position, float startValue, float endValue, bool constant) noexcept
{
    if (constant)
    {
        table.fill (endValue);
        return;
    }

    const float step = (endValue - startValue) / static_cast<float> (rampLength - 1);

    // With position 510, slot 510 gets the start value, slot 0 two steps, and slot 509, read last,
    // 511 steps. Position must lie in 0 to 511.
    for (int i = 0; i < rampLength; ++i)
        table[static_cast<size_t> (i)] = startValue + static_cast<float> ((i - position + rampLength) % rampLength) * step;

    table[rampLength] = endValue;
}

bool PowerAmpModule::isPushPull() const noexcept
{
    return modelIndex >= firstPushPullModel;
}

void PowerAmpModule::updateModel (bool immediate)
{
    if (samplePeriod == 0.0f)
        return;

    const auto& model = powerAmpModels[static_cast<size_t> (modelIndex)];
    float a[6];
    float b[6];
    std::copy (std::begin (model.valuesA), std::end (model.valuesA), a);
    std::copy (std::begin (model.valuesB), std::end (model.valuesB), b);

    float qBase = b[1];

    if (character <= 0.5f)
    {
        qBase = 0.5f;
        a[0] *= 0.75f;
        b[3] *= 0.75f;
        b[5] *= 2.0f;
    }

    if (isPushPull())
    {
        const float dp = presence * presence - 0.5f;
        qBase += 0.2f * dp;
        b[2] += 0.05f * dp;
    }

    // Depth moves b[1] and b[2] in opposite directions and is neutral near 0.707: 1 gives dd =
    // 0.1, 0 gives -0.1.
    const float dd = 0.2f * (depth * depth - 0.5f);
    b[1] = qBase - dd;
    b[2] += dd;

    designTone (b, model.toneType, immediate);
    setLevelDetector (a);
    setRampTargets (a, b, immediate);
}

void PowerAmpModule::designTone (const float* b, int toneType, bool immediate)
{
    BiquadCoefficients designed;

    // The cube spreads b[2] = 0 to 1 over 20 to 20000; 0.5 gives 0.125 * 19980 + 20 = 2517.5. When
    // no design results, the current filter and any running fade stay as they are.
    if (! designBiquad (samplePeriod, cube (b[2]) * 19980.0f + 20.0f, b[1] * b[1] * 4.99f + 0.01f,
                        b[0] * 80.0f - 40.0f, toneType, designed))
        return;

    newToneState = {};

    if (immediate)
    {
        toneCoefficients = designed;
        fadeCount = 0;
    }
    else
    {
        newToneCoefficients = designed;
        fadeCount = rampLength;
    }
}

void PowerAmpModule::setLevelDetector (const float* a)
{
    const float attackMs = cube (a[4]) * 199.9f + 0.1f;
    const float releaseMs = cube (a[5]) * 490.0f + 10.0f;

    attack = std::exp (-twoPi * 1000.0f * samplePeriod / attackMs);
    release = std::exp (-twoPi * 1000.0f * samplePeriod / releaseMs);
    // The branches meet at an attack of 1.1 ms, where 0.01 * 1.1 + 0.009 = 0.02 s; at 0.1 ms the
    // averaging time is down to 0.01 s.
    averaging = attackMs > 1.1f ? samplePeriod / 0.02f : samplePeriod / (0.01f * attackMs + 0.009f);
    sagThreshold = std::pow (10.0f, (60.0f * a[3] - 60.0f) / 20.0f);
    kneeMoves = a[3] != 1.0f;
}

void PowerAmpModule::setRampTargets (const float* a, const float* b, bool immediate) noexcept
{
    const float leak = 1.0f / (1000.0f * std::pow (10.0f, (0.5f - 0.75f * presence * presence) * 0.5f * b[5]
                                                              + 2.0f * a[1] - 1.0f));
    const float volumeExponent = isPushPull() ? -0.25f : -0.4f;

    setRamp (leakRamp, leak, immediate);
    // Dividing by leak makes leak * gain equal 2 pi (14.5 a[2]^3 + 0.5), so presence changes how
    // far the feedback state charges, and a[2] alone how fast it decays.
    setRamp (integratorGainRamp, (1.0f / leak) * (14.5f * cube (a[2]) + 0.5f) * twoPi, immediate);
    // Zero opens the loop completely, where the formula would still leave -60 dB, or 0.001.
    setRamp (feedbackGainRamp, a[0] == 0.0f ? 0.0f : std::pow (10.0f, (60.0f * a[0] - 60.0f) / 20.0f), immediate);
    setRamp (inputGainRamp, b[4] * volume, immediate);
    // Output falls as the drive rises: volume 10 gives a factor of 0.56 for push-pull and 0.40
    // otherwise, which offsets part of the added level.
    setRamp (outputGainRamp, b[3] * std::pow (volume, volumeExponent), immediate);
    rampSamplesLeft = immediate ? 0 : rampLength;
}

void PowerAmpModule::setRamp (Ramp ramp, float target, bool immediate) noexcept
{
    auto& table = ramps[static_cast<size_t> (ramp)];
    // Starting from the slot the next sample would read lets a change during a ramp continue from
    // the value reached, without a jump.
    fillRamp (table, rampPosition, table[static_cast<size_t> (rampPosition)], target, immediate);
}

void PowerAmpModule::setParameter (int row)
{
    const float value = parameters[row];

    switch (row)
    {
        case rowPwAmpOnOff:     onOff.set (value > 0.5f); break;
        case rowPwAmpModel:     setModel (value); break;
        case rowPwAmpVolume:    setVolume (value); break;
        case rowPwAmpPresence:  setShape (presence, value); break;
        case rowPwAmpDepth:     setShape (depth, value); break;
        case rowPwAmpCharacter: setShape (character, value); break;
        default: break;
    }
}

void PowerAmpModule::setModel (float value)
{
    // Comparing indices, not raw values, keeps movement within one model's range from restarting
    // the ramps and the cross-fade.
    if (powerAmpModelForValue (value) == modelIndex)
        return;

    modelIndex = powerAmpModelForValue (value);
    updateModel (false);
}

void PowerAmpModule::setVolume (float value)
{
    if (volumeForValue (value) == volume)
        return;

    volume = volumeForValue (value);
    updateModel (false);
}

void PowerAmpModule::setShape (float& setting, float value)
{
    if (value == setting)
        return;

    setting = value;
    updateModel (false);
}

void PowerAmpModule::updateAllParameters()
{
    onOff.set (parameters[rowPwAmpOnOff] > 0.5f);
    modelIndex = powerAmpModelForValue (parameters[rowPwAmpModel]);
    volume = volumeForValue (parameters[rowPwAmpVolume]);
    presence = parameters[rowPwAmpPresence];
    depth = parameters[rowPwAmpDepth];
    character = parameters[rowPwAmpCharacter];
    updateModel (true);
}

inline void PowerAmpModule::followLevel (LoopState& state, float v) const noexcept
{
    state.meanSquare = averaging * v * v + (1.0f - averaging) * state.meanSquare;
    const float l = std::sqrt (state.meanSquare);
    const float coefficient = l > state.level ? attack : release;
    state.level = (1.0f - coefficient) * l + coefficient * state.level;

    if (state.level < stateFloor)
        state.level = state.meanSquare = 0.0f;

    // With a threshold of 0.5, level 0.75 gives -2, and from level 1 on the offset stays at -4. It
    // takes effect on the next sample.
    state.kneeOffset = kneeMoves && state.level > sagThreshold
                           ? std::max (-4.0f, -8.0f * (state.level - sagThreshold))
                           : 0.0f;
}

float PowerAmpModule::filterTone (float v) noexcept
{
    const float y = filterFlushed (toneState, toneCoefficients, v);

    if (fadeCount == 0)
        return y;

    const float incoming = filterFlushed (newToneState, newToneCoefficients, v);

    // remaining runs from 512 down to 1, so the first sample is all old filter and the last is
    // 511/512 new.
    const int remaining = fadeCount--;
    const float mixed = (static_cast<float> (rampLength - remaining) * incoming + static_cast<float> (remaining) * y)
                        / static_cast<float> (rampLength);

    if (remaining == 1)
    {
        // The state moves along with its coefficients, so the new filter continues without a break
        // as the only one.
        toneCoefficients = newToneCoefficients;
        toneState = newToneState;
    }

    return mixed;
}

template <bool kneeMayMove>
inline float PowerAmpModule::amplify (LoopState& state, const WorkingValues& values, float input) const noexcept
{
    const float x = values.inputGain * input;
    const float leak = values.leak;
    const float gain = values.integratorGain;
    const float feedback = values.feedbackGain;
    // A knee that cannot move is 0, which takes the level detector off the feedback path.
    const float knee = kneeMayMove ? state.kneeOffset : 0.0f;

    // One midpoint step of ds/dt = gain (sat ((x - feedback s) / 10) - leak s), the step sizes
    // multiplied out first so that fewer operations wait on the saturation.
    const float step = gain * samplePeriod;
    const float halfStep = step * 0.5f;
    const float s = state.feedbackState;
    const float h = s + (halfStep * saturateTenth (x - feedback * s, knee) - leak * halfStep * s);
    // The full step starts again from s, using the slope at the midpoint estimate h and the mean
    // of the last two inputs.
    state.feedbackState = flushTiny (s + (step * saturateTenth ((x + state.previousInput) * 0.5f - feedback * h, knee)
                                          - leak * step * h));
    state.previousInput = x;

    const float v = saturateTenth (x - feedback * state.feedbackState, knee);
    followLevel (state, v);
    return v;
}

float PowerAmpModule::processSample (float input) noexcept
{
    const WorkingValues values = getWorkingValues();
    const float y = filterTone (amplify<true> (loop, values, input)) * values.outputGain;
    const auto p = static_cast<size_t> (rampPosition);

    // Each slot becomes the end value once read, so after 512 samples the table is flat and
    // wrapping does not replay the ramp. The values must therefore be fetched first.
    for (auto& table : ramps)
        table[p] = table[rampLength];

    rampPosition = (rampPosition + 1) % rampLength;
    rampSamplesLeft = std::max (0, rampSamplesLeft - 1);
    return y;
}

void PowerAmpModule::processSteady (float* samples, int numSamples) noexcept
{
    // An offset left from earlier settings still applies to the first sample, after which
    // followLevel sets it to 0.
    if (kneeMoves || loop.kneeOffset != 0.0f)
        processSteadyWith<true> (samples, numSamples);
    else
        processSteadyWith<false> (samples, numSamples);
}

template <bool kneeMayMove>
void PowerAmpModule::processSteadyWith (float* samples, int numSamples) noexcept
{
    // No ramp, tone cross-fade or switch fade runs: the working values hold for the whole stretch.
    const WorkingValues values = getWorkingValues();
    // Local copies cannot overlap the samples pointer, so the compiler may keep them in registers
    // throughout the loop.
    const BiquadCoefficients c = toneCoefficients;
    LoopState state = loop;
    BiquadState tone = toneState;

    for (int k = 0; k < numSamples; ++k)
        samples[k] = filterFlushed (tone, c, amplify<kneeMayMove> (state, values, samples[k])) * values.outputGain;

    loop = state;
    toneState = tone;
    rampPosition = (rampPosition + numSamples) % rampLength;
}

void PowerAmpModule::clearIfNotFinite() noexcept
{
    // A NaN or infinity held here would feed back into later samples, so one bad value clears
    // every state.
    for (const float value : { loop.feedbackState, loop.previousInput, loop.meanSquare, loop.level,
                               toneState.s1, toneState.s2, newToneState.s1, newToneState.s2 })
    {
        if (! std::isfinite (value))
        {
            reset();
            return;
        }
    }
}

void PowerAmpModule::process (float* samples, int numSamples) noexcept
{
    if (onOff.isBypassed() || samplePeriod == 0.0f)
        return;

    // A block that fades the amp in begins with cleared states, so no old signal is heard.
    if (onOff.isOn() && onOff.isFading())
        reset();

    const float* ramp = context.getRampTable();

    // With 100 samples of ramp left in a block of 256, 100 go one by one and 156 run steady; a
    // switch fade takes the whole block.
    const int changing = onOff.isFading() ? numSamples : std::min (numSamples, std::max (fadeCount, rampSamplesLeft));

    for (int k = 0; k < changing; ++k)
        samples[k] = onOff.mix (samples[k], processSample (samples[k]), ramp[k]);

    processSteady (samples + changing, numSamples - changing);

    clearIfNotFinite();
    onOff.endBlock();
}

PowerAmpModule::WorkingValues PowerAmpModule::getWorkingValues() const noexcept
{
    const auto p = static_cast<size_t> (rampPosition);
    // The values are matched by position, so their order must follow the fields of WorkingValues.
    return { ramps[inputGainRamp][p], ramps[outputGainRamp][p], ramps[leakRamp][p],
             ramps[integratorGainRamp][p], ramps[feedbackGainRamp][p] };
}
