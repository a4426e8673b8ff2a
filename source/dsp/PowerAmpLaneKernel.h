#pragma once

// The steady power amp block for several lanes at once, written once over a small vector
// interface (Ops) and compiled per instruction set. Every step keeps the operation order of
// PowerAmpModule's scalar loop (Ops::mulAdd (a, b, c) is a * b + c, rounded twice), so every
// lane is bit-identical to the module run alone. Everything here has internal linkage: the translation
// units that include it are compiled with different instruction sets.

#include "dsp/LaneDispatch.h"
#include "dsp/PowerAmpLaneSet.h"

namespace
{
constexpr float laneStateFloor = 1e-15f;

template <typename Ops>
struct LaneMath
{
    using V = typename Ops::V;

    static V flushTiny (V value) noexcept
    {
        return Ops::andNot (Ops::less (Ops::abs (value), Ops::set (laneStateFloor)), value);
    }

    static V saturateTenth (V z, V kneeOffset) noexcept
    {
        const V magnitude = Ops::abs (z);
        const V numerator = Ops::add (Ops::add (magnitude, Ops::set (40.0f)), Ops::mul (Ops::set (10.0f), kneeOffset));
        const V denominator = Ops::mulAdd (magnitude, Ops::add (magnitude, Ops::set (40.0f)), Ops::set (30.0f));
        return Ops::div (Ops::mul (z, numerator), denominator);
    }
};

/** The constants of one vector of lanes for the block. */
template <typename Ops>
struct LaneConstants
{
    using V = typename Ops::V;

    V inputGain, outputGain, feedback, step, halfStep, leakStep, leakHalfStep;
    V attack, release, averaging, oneMinusAveraging, sagThreshold, kneeMask;
    V b0, b1, b2, a1, a2;
};

/** The states of one vector of lanes. */
template <typename Ops>
struct LaneStates
{
    using V = typename Ops::V;

    V previousInput, meanSquare, level, kneeOffset, feedbackState, s1, s2;
};

template <typename Ops>
LaneConstants<Ops> loadConstants (const PowerAmpLaneSet& set, int firstLane) noexcept
{
    using Set = PowerAmpLaneSet;
    const auto field = [&] (int f) { return Ops::load (&set.values[f][firstLane]); };

    LaneConstants<Ops> c;
    const auto leak = field (Set::leak);
    c.inputGain = field (Set::inputGain);
    c.outputGain = field (Set::outputGain);
    c.feedback = field (Set::feedbackGain);
    c.step = Ops::mul (field (Set::integratorGain), field (Set::samplePeriod));
    c.halfStep = Ops::mul (c.step, Ops::set (0.5f));
    c.leakStep = Ops::mul (leak, c.step);
    c.leakHalfStep = Ops::mul (leak, c.halfStep);
    c.attack = field (Set::attack);
    c.release = field (Set::release);
    c.averaging = field (Set::averaging);
    c.oneMinusAveraging = Ops::sub (Ops::set (1.0f), c.averaging);
    c.sagThreshold = field (Set::sagThreshold);
    c.kneeMask = Ops::greater (field (Set::kneeMoves), Ops::set (0.5f));
    c.b0 = field (Set::toneB0);
    c.b1 = field (Set::toneB1);
    c.b2 = field (Set::toneB2);
    c.a1 = field (Set::toneA1);
    c.a2 = field (Set::toneA2);
    return c;
}

template <typename Ops>
LaneStates<Ops> loadStates (const PowerAmpLaneSet& set, int firstLane) noexcept
{
    using Set = PowerAmpLaneSet;
    const auto field = [&] (int f) { return Ops::load (&set.values[f][firstLane]); };
    return { field (Set::previousInput), field (Set::meanSquare), field (Set::level), field (Set::kneeOffset),
             field (Set::feedbackState), field (Set::toneS1), field (Set::toneS2) };
}

template <typename Ops>
void storeStates (PowerAmpLaneSet& set, int firstLane, const LaneStates<Ops>& s) noexcept
{
    using Set = PowerAmpLaneSet;
    Ops::store (&set.values[Set::previousInput][firstLane], s.previousInput);
    Ops::store (&set.values[Set::meanSquare][firstLane], s.meanSquare);
    Ops::store (&set.values[Set::level][firstLane], s.level);
    Ops::store (&set.values[Set::kneeOffset][firstLane], s.kneeOffset);
    Ops::store (&set.values[Set::feedbackState][firstLane], s.feedbackState);
    Ops::store (&set.values[Set::toneS1][firstLane], s.s1);
    Ops::store (&set.values[Set::toneS2][firstLane], s.s2);
}

/** One sample of one vector of lanes: the amp's midpoint step, the level detector, the tone
    filter and the output gain. */
template <typename Ops>
typename Ops::V processLaneSample (const LaneConstants<Ops>& c, LaneStates<Ops>& state, typename Ops::V input) noexcept
{
    using M = LaneMath<Ops>;
    using V = typename Ops::V;

    const V x = Ops::mul (c.inputGain, input);
    const V knee = state.kneeOffset;
    const V s = state.feedbackState;
    const V h = Ops::add (s, Ops::sub (Ops::mul (c.halfStep, M::saturateTenth (Ops::sub (x, Ops::mul (c.feedback, s)), knee)),
                                       Ops::mul (c.leakHalfStep, s)));
    const V midInput = Ops::mul (Ops::add (x, state.previousInput), Ops::set (0.5f));
    state.feedbackState = M::flushTiny (Ops::add (s, Ops::sub (Ops::mul (c.step, M::saturateTenth (Ops::sub (midInput, Ops::mul (c.feedback, h)), knee)),
                                                               Ops::mul (c.leakStep, h))));
    state.previousInput = x;

    const V v = M::saturateTenth (Ops::sub (x, Ops::mul (c.feedback, state.feedbackState)), knee);

    // Level detector
    state.meanSquare = Ops::mulAdd (Ops::mul (c.averaging, v), v, Ops::mul (c.oneMinusAveraging, state.meanSquare));
    const V l = Ops::sqrt (state.meanSquare);
    const V coefficient = Ops::select (Ops::greater (l, state.level), c.attack, c.release);
    state.level = Ops::mulAdd (Ops::sub (Ops::set (1.0f), coefficient), l, Ops::mul (coefficient, state.level));
    const V silent = Ops::less (state.level, Ops::set (laneStateFloor));
    state.level = Ops::andNot (silent, state.level);
    state.meanSquare = Ops::andNot (silent, state.meanSquare);
    const V sagging = Ops::bitAnd (c.kneeMask, Ops::greater (state.level, c.sagThreshold));
    state.kneeOffset = Ops::bitAnd (sagging, Ops::max (Ops::mul (Ops::set (-8.0f), Ops::sub (state.level, c.sagThreshold)),
                                                        Ops::set (-4.0f)));

    // Tone filter, transposed direct form II, output flushed below the state floor
    const V y = M::flushTiny (Ops::mulAdd (c.b0, v, state.s1));
    state.s1 = Ops::sub (Ops::mulAdd (c.b1, v, state.s2), Ops::mul (c.a1, y));
    state.s2 = Ops::sub (Ops::mul (c.b2, v), Ops::mul (c.a2, y));
    return Ops::mul (y, c.outputGain);
}

/** The kernel: numVectors vectors of lanes side by side, so that their feedback chains overlap. */
struct PowerAmpLaneKernel
{
    template <typename Ops, int numVectors>
    static void run (PowerAmpLaneSet& set, float* interleaved, int numSamples) noexcept
    {
        LaneConstants<Ops> constants[numVectors];
        LaneStates<Ops> states[numVectors];

        for (int v = 0; v < numVectors; ++v)
        {
            constants[v] = loadConstants<Ops> (set, v * Ops::width);
            states[v] = loadStates<Ops> (set, v * Ops::width);
        }

        for (int k = 0; k < numSamples; ++k)
        {
            float* frame = interleaved + k * PowerAmpLaneSet::maxLanes;
            for (int v = 0; v < numVectors; ++v)
                Ops::store (frame + v * Ops::width, processLaneSample<Ops> (constants[v], states[v], Ops::load (frame + v * Ops::width)));
        }

        for (int v = 0; v < numVectors; ++v)
            storeStates<Ops> (set, v * Ops::width, states[v]);
    }
};
} // namespace
