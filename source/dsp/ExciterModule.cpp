/*
 * Splits each sample with one state-variable filter into highs, band and lows and adds them up
 * again with separate gains. setParameter moves only the switch and the gain targets; the next
 * processed block ramps to them. A block goes either through process or through a successful
 * loadSteadyLane, a lane kernel and storeSteadyLane, and both routes continue from the same s1 and
 * s2. prepare has to come first, because g and a1 start at 0.
 */
#include "dsp/ExciterModule.h"

#include "dsp/InternalRate.h"
#include "dsp/StateFlush.h"

#include <cmath>
#include <utility>

namespace
{
// Comes to about 709 Hz: the root is about 1.0436e-8, and 2 pi * 21500 times that is about
// 0.00141.
const float cornerFrequency = static_cast<float> (
    1.0 / (2.0 * M_PI * 21500.0 * std::sqrt (1.089e-16)));

// Damping of the filter (its Q is 1 / k) and weight of the band-pass part.
const float damping = static_cast<float> (1.5 * std::sqrt (10.0));
}

ExciterModule::ExciterModule (ChainContext& owner) noexcept : context (owner) {}

void ExciterModule::prepare (double internalRate)
{
    const double rate = checkedInternalRate (internalRate, "ExciterModule");
    // The tangent pre-warps the corner so that the discrete filter keeps it at this rate. At 48
    // kHz g is about 0.0465 and a1, which is built from g, about 0.818.
    g = static_cast<float> (std::tan (M_PI * cornerFrequency / rate));
    a1 = 1.0f / (g * damping + 1.0f + g * g);
    reset();
}

void ExciterModule::reset() noexcept
{
    s1 = 0.0f;
    s2 = 0.0f;
}

// Gives 15 dB per unit of value: 0 yields 1, and 1 yields about 5.62.
float ExciterModule::gainForValue (float value) noexcept
{
    return std::pow (10.0f, 0.75f * value);
}

void ExciterModule::setParameter (int row, float value) noexcept
{
    switch (row)
    {
        case rowOnOff:
            onOff.set (value > 0.5f);
            break;
        case rowHighGain:
            // The stored value starts at 0 and the target at gainForValue (0) = 1, so skipping an
            // equal value is right even on the first call, and it saves the pow.
            if (value != lastHighValue)
            {
                lastHighValue = value;
                highTarget = gainForValue (value);
            }
            break;
        case rowLowGain:
            if (value != lastLowValue)
            {
                lastLowValue = value;
                lowTarget = gainForValue (value);
            }
            break;
        default:
            break;
    }
}

void ExciterModule::process (float* block, int n) noexcept
{
    const float* ramp = context.getRampTable();

    // A bypassed block leaves the gains behind their targets, so a change made meanwhile ramps in
    // the first block that is processed.
    if (onOff.isBypassed() || n <= 0)
        return;

    flushRunningState (s1);
    flushRunningState (s2);

    const bool gainsRamp = highTarget != highGain || lowTarget != lowGain;
    const float fg = g, fa1 = a1;
    float state1 = s1, state2 = s2;

    // The filter step with its state in locals; returns the recombined output for gains gh and gl.
    const auto split = [&] (float x, float gh, float gl) noexcept
    {
        // a1 solves the filter's delay-free loop, so hp comes directly from the input and the two
        // old states; bp and lp then follow in that order.
        const float hp = (x - (fg + damping) * state1 - state2) * fa1;
        const float bp = state1 + fg * hp;
        const float lp = state2 + fg * bp;
        state1 = bp + fg * hp;
        state2 = lp + fg * bp;
        return gh * hp + damping * bp + gl * lp;
    };

    if (gainsRamp || onOff.isFading())
    {
        for (int i = 0; i < n; ++i)
        {
            const float r = ramp[i];
            const float gh = gainsRamp ? highGain + (highTarget - highGain) * r : highGain;
            const float gl = gainsRamp ? lowGain + (lowTarget - lowGain) * r : lowGain;
            block[i] = onOff.mix (block[i], split (block[i], gh, gl), r);
        }
    }
    else
    {
        const float gh = highGain, gl = lowGain;

        for (int i = 0; i < n; ++i)
            block[i] = split (block[i], gh, gl);
    }

    s1 = state1;
    s2 = state2;
    // Taking over the exact target keeps rounding in the ramp from making the next block look like
    // another gain change.
    highGain = highTarget;
    lowGain = lowTarget;
    onOff.endBlock();
}

bool ExciterModule::loadSteadyLane (ExciterLaneSet& set, int lane) noexcept
{
    // Refuses before anything is changed, so process can still run the same block from the start.
    if (onOff.isBypassed() || onOff.isFading() || highTarget != highGain || lowTarget != lowGain)
        return false;

    flushRunningState (s1);
    flushRunningState (s2);

    using Set = ExciterLaneSet;
    const std::pair<int, float> fields[] = { { Set::damping, damping }, { Set::g, g },          { Set::a1, a1 },
                                             { Set::highGain, highGain }, { Set::lowGain, lowGain },
                                             { Set::state1, s1 },         { Set::state2, s2 } };
    for (const auto& [field, value] : fields)
        set.values[field][lane] = value;

    return true;
}

// Only the states come back: the gains already equalled their targets when the lane was loaded.
void ExciterModule::storeSteadyLane (const ExciterLaneSet& set, int lane, int /* numSamples */) noexcept
{
    s1 = set.values[ExciterLaneSet::state1][lane];
    s2 = set.values[ExciterLaneSet::state2][lane];
    onOff.endBlock();
}
