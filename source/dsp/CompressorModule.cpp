/*
 * Turns a line's parameter rows into compressor coefficients and runs the detector and gain over
 * each block in place. Rows arrive through applyRow; threshold and make-up also keep their
 * previous value, so that the next block can ramp from old to new. The block loop smooths the
 * squared input into a level, derives the gain from it and then closes the ramps. A steady block
 * can go through loadSteadyLane, a lane kernel and storeSteadyLane instead, which carry the same
 * detector states. The sample period must be set before the rows are read, because the attack and
 * release coefficients contain it.
 */
#include "dsp/CompressorModule.h"

#include "dsp/InternalRate.h"
#include "dsp/StateFlush.h"
#include "foundation/ParameterDisplay.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
/** The entry of a row's 128-step table for normalised value v: step trunc (127 v), computed in
    single precision so that only v = 1 reaches the last step. */
float tableValue (int row, float v) noexcept
{
    // At v = 0.5 the product is 63.5, so step 63 is taken.
    const auto step = static_cast<int> (static_cast<float> (parameterValueTableSize - 1) * v);
    return static_cast<float> (getParameterValueTable (row)[std::clamp (step, 0, parameterValueTableSize - 1)]);
}

/** Coefficient of a one-pole smoother for a time in ms at sample period T. */
float smoothingCoefficient (float timeMs, float samplePeriod) noexcept
{
    // The 1000 converts ms to seconds. For 10 ms at 96 kHz the exponent is about -0.00654 and the
    // coefficient 0.9935; longer times move it closer to 1.
    return static_cast<float> (std::exp (-2.0 * M_PI * 1000.0 * samplePeriod / timeMs));
}
}

CompressorModule::CompressorModule (ChainContext& owner, ParameterBlock lineParameters) noexcept
    : context (owner), parameters (lineParameters)
{
}

void CompressorModule::prepare (double internalRate)
{
    samplePeriod = static_cast<float> (1.0 / checkedInternalRate (internalRate, "CompressorModule"));
}

void CompressorModule::reset() noexcept
{
    meanSquare = 0.0f;
    level = 0.0f;
}

void CompressorModule::setParameter (int row) noexcept
{
    applyRow (row, false);
}

void CompressorModule::updateAllParameters() noexcept
{
    // Forcing recomputes attack and release even for unchanged times, which a new sample period
    // requires.
    for (const int row : { rowOnOff, rowThreshold, rowRatio, rowAttack, rowRelease, rowMakeUp })
        applyRow (row, true);
}

void CompressorModule::applyRow (int row, bool force) noexcept
{
    if (! parameters.isValid())
        return;

    const float v = parameters[row];

    switch (row)
    {
        case rowOnOff:
            onOff.set (v > 0.5f);
            break;
        case rowThreshold:
            applyThreshold (v);
            break;
        case rowRatio:
            ratio = tableValue (rowRatio, v);
            inverseRatio = 1.0f / ratio;
            break;
        case rowAttack:
            applyAttack (tableValue (rowAttack, v), force);
            break;
        case rowRelease:
            applyRelease (tableValue (rowRelease, v), force);
            break;
        case rowMakeUp:
            applyMakeUp (std::pow (10.0f, 63.0f * v / 20.0f));
            break;
        default:
            break;
    }
}

void CompressorModule::applyThreshold (float v) noexcept
{
    // Before the first threshold there is none to ramp from (0 would give an infinite gain).
    const bool first = threshold == 0.0f;
    previousThreshold = threshold;
    previousInverseThreshold = inverseThreshold;
    // The row spans -63 to 0 dB. The divisor is 10, not 20, because the detector level is a power:
    // v = 0.5 is -31.5 dB, about 0.00071.
    threshold = std::pow (10.0f, (63.0f * v - 63.0f) / 10.0f);
    inverseThreshold = 1.0f / threshold;

    if (first)
    {
        previousThreshold = threshold;
        previousInverseThreshold = inverseThreshold;
    }
}

void CompressorModule::applyAttack (float a, bool force) noexcept
{
    if (! force && (a == attackTime || samplePeriod == 0.0f))
        return;

    attackTime = a;
    attackCoefficient = smoothingCoefficient (a, samplePeriod);
    // The averaging time is 20 ms for attacks above 1.1 ms and shorter below, such as 10 ms for an
    // attack of 0.1 ms. Both branches meet at 1.1, where 0.011 + 0.009 = 0.02.
    averagingCoefficient = a > 1.1f ? samplePeriod / 0.02f : samplePeriod / (0.01f * a + 0.009f);
}

void CompressorModule::applyRelease (float r, bool force) noexcept
{
    if (! force && (r == releaseTime || samplePeriod == 0.0f))
        return;

    releaseTime = r;
    releaseCoefficient = smoothingCoefficient (r, samplePeriod);
}

void CompressorModule::applyMakeUp (float m) noexcept
{
    if (m == makeUpGain)
        return;

    previousMakeUpGain = makeUpGain == 0.0f ? m : makeUpGain;   // the first make-up starts at full level
    makeUpGain = m;
}

// t is the threshold and u its inverse. The exponent is halved because the level is a power and
// the gain an amplitude: at ratio 4 and 16 times the threshold (12 dB over), 16^-0.375 is about
// 0.354, or -9 dB, which leaves 3 dB over. The negated comparison also gives gain 1 for a NaN
// level.
float CompressorModule::gainForLevel (float t, float u) const noexcept
{
    const float overThreshold = u * level;
    return t > level || ! (overThreshold > 0.0f) ? 1.0f : std::pow (overThreshold, (inverseRatio - 1.0f) * 0.5f);
}

void CompressorModule::process (float* block, int n) noexcept
{
    // This exit skips the end of the block, so pending ramps stay pending.
    if (onOff.isBypassed() || n <= 0)
    {
        gain.store (1.0f, std::memory_order_relaxed);
        return;
    }

    const float* ramp = context.getRampTable();
    flushRunningState (meanSquare);
    flushRunningState (level);

    // During a switch fade the make-up goes straight to its target, leaving only the fade to ramp
    // it.
    if (onOff.isFading())
        previousMakeUpGain = makeUpGain;

    const bool thresholdRamps = threshold != previousThreshold;
    const bool makeUpRamps = makeUpGain != previousMakeUpGain;
    const float c = averagingCoefficient;
    float g = 1.0f;

    for (int i = 0; i < n; ++i)
    {
        const float x = block[i];
        const float r = ramp[i];

        meanSquare = c * x * x + (1.0f - c) * meanSquare;
        const float e = meanSquare > level ? attackCoefficient : releaseCoefficient;
        level = e * level + (1.0f - e) * meanSquare;

        // Ramping the inverse as well avoids a division per sample; the two are exact inverses
        // only at the ends of the ramp.
        g = thresholdRamps
                ? gainForLevel (previousThreshold + (threshold - previousThreshold) * r,
                                previousInverseThreshold + (inverseThreshold - previousInverseThreshold) * r)
                : gainForLevel (threshold, inverseThreshold);

        const float m = makeUpRamps ? previousMakeUpGain + (makeUpGain - previousMakeUpGain) * r : makeUpGain;
        block[i] = onOff.mix (x, g * x * m, r);
    }

    gain.store (g, std::memory_order_relaxed);
    previousThreshold = threshold;
    previousInverseThreshold = inverseThreshold;
    previousMakeUpGain = makeUpGain;
    onOff.endBlock();
}

bool CompressorModule::loadSteadyLane (CompressorLaneSet& set, int lane) noexcept
{
    // The kernel has no ramps, so anything that moves within the block must go through process.
    // The refusal comes before any state is touched.
    if (onOff.isBypassed() || onOff.isFading() || threshold != previousThreshold || makeUpGain != previousMakeUpGain)
        return false;

    flushRunningState (meanSquare);
    flushRunningState (level);

    using Set = CompressorLaneSet;
    const std::pair<int, float> fields[] = {
        { Set::averaging, averagingCoefficient }, { Set::attack, attackCoefficient },
        { Set::release, releaseCoefficient },     { Set::threshold, threshold },
        { Set::inverseThreshold, inverseThreshold }, { Set::exponent, (inverseRatio - 1.0f) * 0.5f },
        { Set::makeUp, makeUpGain },              { Set::meanSquare, meanSquare },
        { Set::level, level },                    { Set::gain, 1.0f },
    };
    for (const auto& [field, value] : fields)
        set.values[field][lane] = value;

    return true;
}

void CompressorModule::storeSteadyLane (const CompressorLaneSet& set, int lane, int /* numSamples */) noexcept
{
    meanSquare = set.values[CompressorLaneSet::meanSquare][lane];
    level = set.values[CompressorLaneSet::level][lane];
    gain.store (set.values[CompressorLaneSet::gain][lane], std::memory_order_relaxed);
    onOff.endBlock();
}
