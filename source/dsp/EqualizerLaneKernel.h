#pragma once

// The steady equaliser block for several lanes at once: six biquads in series in transposed
// direct form II, each state flushed when it decays into the denormal range, in the scalar
// code's operation order. Internal linkage only, as in PowerAmpLaneKernel.h.

#include "dsp/EqualizerLaneSet.h"
#include "dsp/LaneDispatch.h"

#include <cfloat>

namespace
{
template <typename Ops>
struct BiquadLane
{
    using V = typename Ops::V;

    V b0, b1, b2, a1, a2, s1, s2;

    V process (V x) noexcept
    {
        const V y = Ops::mulAdd (b0, x, s1);
        s1 = Ops::sub (Ops::mulAdd (b1, x, s2), Ops::mul (a1, y));
        s2 = Ops::sub (Ops::mul (b2, x), Ops::mul (a2, y));

        const V denormal = Ops::bitAnd (Ops::notEqual (s1, Ops::set (0.0f)), Ops::lessEqual (Ops::abs (s1), Ops::set (FLT_MIN)));
        s1 = Ops::andNot (denormal, s1);
        s2 = Ops::andNot (denormal, s2);
        return y;
    }
};

/** The kernel: numVectors vectors of lanes side by side. */
struct EqualizerLaneKernel
{
    template <typename Ops, int numVectors>
    static void run (EqualizerLaneSet& set, float* interleaved, int numSamples) noexcept
    {
        using Set = EqualizerLaneSet;
        BiquadLane<Ops> stages[numVectors][Set::numStages];

        for (int v = 0; v < numVectors; ++v)
            for (int s = 0; s < Set::numStages; ++s)
            {
                const auto field = [&] (int k) { return Ops::load (&set.values[s * Set::fieldsPerStage + k][v * Ops::width]); };
                stages[v][s] = { field (0), field (1), field (2), field (3), field (4), field (5), field (6) };
            }

        for (int k = 0; k < numSamples; ++k)
        {
            float* frame = interleaved + k * Set::maxLanes;
            typename Ops::V x[numVectors];
            for (int v = 0; v < numVectors; ++v)
                x[v] = Ops::load (frame + v * Ops::width);
            for (int s = 0; s < Set::numStages; ++s)
                for (int v = 0; v < numVectors; ++v)
                    x[v] = stages[v][s].process (x[v]);
            for (int v = 0; v < numVectors; ++v)
                Ops::store (frame + v * Ops::width, x[v]);
        }

        for (int v = 0; v < numVectors; ++v)
            for (int s = 0; s < Set::numStages; ++s)
            {
                Ops::store (&set.values[s * Set::fieldsPerStage + 5][v * Ops::width], stages[v][s].s1);
                Ops::store (&set.values[s * Set::fieldsPerStage + 6][v * Ops::width], stages[v][s].s2);
            }
    }
};
} // namespace
