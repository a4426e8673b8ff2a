#include "dsp/PowerAmpModule.h"

#include "foundation/DefinitionTables.h"
#include "foundation/TraceLog.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int rowPwAmpPresence = 6;
constexpr int rowPwAmpDepth = 7;
constexpr int firstPushPullModel = 4;
constexpr float twoPi = 6.2831855f;
constexpr float stateFloor = 1e-15f;

int modelForValue (float value)
{
    return std::clamp (static_cast<int> (8.0f * value), 0, numPowerAmpModels - 1);
}

float volumeForValue (float value)
{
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
        samplePeriod = 0.0f;
        return;
    }

    samplePeriod = static_cast<float> (1.0 / sampleRate);
    updateModel (true);
}

void PowerAmpModule::reset() noexcept
{
    toneState = newToneState = {};
    previousInput = meanSquare = level = kneeOffset = feedbackState = 0.0f;
}

void PowerAmpModule::fillRamp (RampTable& table, int position, float startValue, float endValue, bool constant) noexcept
{
    if (constant)
    {
        table.fill (endValue);
        return;
    }

    const float step = (endValue - startValue) / static_cast<float> (rampLength - 1);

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
    setRamp (integratorGainRamp, (1.0f / leak) * (14.5f * cube (a[2]) + 0.5f) * twoPi, immediate);
    setRamp (feedbackGainRamp, a[0] == 0.0f ? 0.0f : std::pow (10.0f, (60.0f * a[0] - 60.0f) / 20.0f), immediate);
    setRamp (inputGainRamp, b[4] * volume, immediate);
    setRamp (outputGainRamp, b[3] * std::pow (volume, volumeExponent), immediate);
}

void PowerAmpModule::setRamp (Ramp ramp, float target, bool immediate) noexcept
{
    auto& table = ramps[static_cast<size_t> (ramp)];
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
    if (modelForValue (value) == modelIndex)
        return;

    modelIndex = modelForValue (value);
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
    modelIndex = modelForValue (parameters[rowPwAmpModel]);
    volume = volumeForValue (parameters[rowPwAmpVolume]);
    presence = parameters[rowPwAmpPresence];
    depth = parameters[rowPwAmpDepth];
    character = parameters[rowPwAmpCharacter];
    updateModel (true);
}

float PowerAmpModule::saturate (float u) const noexcept
{
    const float magnitude = std::abs (u);
    return u * (magnitude + 4.0f + kneeOffset) / (magnitude * (magnitude + 4.0f) + 0.3f);
}

void PowerAmpModule::followLevel (float v) noexcept
{
    meanSquare = averaging * v * v + (1.0f - averaging) * meanSquare;
    const float l = std::sqrt (meanSquare);
    const float coefficient = l > level ? attack : release;
    level = (1.0f - coefficient) * l + coefficient * level;

    if (level < stateFloor)
        level = meanSquare = 0.0f;

    kneeOffset = kneeMoves && level > sagThreshold ? std::max (-4.0f, -8.0f * (level - sagThreshold)) : 0.0f;
}

float PowerAmpModule::filterTone (float v) noexcept
{
    const float y = flushTiny (toneState.output (toneCoefficients, v));
    toneState.advance (toneCoefficients, v, y);

    if (fadeCount == 0)
        return y;

    const float incoming = flushTiny (newToneState.output (newToneCoefficients, v));
    newToneState.advance (newToneCoefficients, v, incoming);

    const int remaining = fadeCount--;
    const float mixed = (static_cast<float> (rampLength - remaining) * incoming + static_cast<float> (remaining) * y)
                        / static_cast<float> (rampLength);

    if (remaining == 1)
    {
        toneCoefficients = newToneCoefficients;
        toneState = newToneState;
    }

    return mixed;
}

float PowerAmpModule::processSample (float input) noexcept
{
    const auto p = static_cast<size_t> (rampPosition);
    const float x = ramps[inputGainRamp][p] * input;
    const float leak = ramps[leakRamp][p];
    const float gain = ramps[integratorGainRamp][p];
    const float feedback = ramps[feedbackGainRamp][p];

    // One midpoint step of ds/dt = gain (sat ((x - feedback s) / 10) - leak s).
    const float s = feedbackState;
    const float h = s + (gain * saturate ((x - feedback * s) / 10.0f) - leak * s * gain) * samplePeriod * 0.5f;
    feedbackState = flushTiny (s + (gain * saturate (((x + previousInput) * 0.5f - feedback * h) / 10.0f)
                                    - h * leak * gain) * samplePeriod);
    previousInput = x;

    const float v = saturate ((x - feedback * feedbackState) / 10.0f);
    followLevel (v);
    const float y = filterTone (v) * ramps[outputGainRamp][p];

    for (auto& table : ramps)
        table[p] = table[rampLength];

    rampPosition = (rampPosition + 1) % rampLength;
    return y;
}

void PowerAmpModule::clearIfNotFinite() noexcept
{
    for (const float value : { feedbackState, previousInput, meanSquare, level, toneState.s1, toneState.s2,
                               newToneState.s1, newToneState.s2 })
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

    if (onOff.isOn() && onOff.isFading())
        reset();

    const float* ramp = context.getRampTable();

    for (int k = 0; k < numSamples; ++k)
        samples[k] = onOff.mix (samples[k], processSample (samples[k]), ramp[k]);

    clearIfNotFinite();
    onOff.endBlock();
}

PowerAmpModule::WorkingValues PowerAmpModule::getWorkingValues() const noexcept
{
    const auto p = static_cast<size_t> (rampPosition);
    return { ramps[inputGainRamp][p], ramps[outputGainRamp][p], ramps[leakRamp][p],
             ramps[integratorGainRamp][p], ramps[feedbackGainRamp][p] };
}
