#pragma once

// The steady exciter block for several lanes at once: the state-variable filter split into
// highs, band and lows, recombined with the lanes' gains, in the scalar code's operation
// order. Internal linkage only, as in PowerAmpLaneKernel.h.

#include "dsp/ExciterLaneSet.h"
#include "dsp/LaneDispatch.h"

namespace
{
/** The kernel: numVectors vectors of lanes side by side. */
struct ExciterLaneKernel
{
    template <typename Ops, int numVectors>
    static void run (ExciterLaneSet& set, float* interleaved, int numSamples) noexcept
    {
        using Set = ExciterLaneSet;
        using V = typename Ops::V;
        struct Lane
        {
            V damping, g, dampingPlusG, a1, highGain, lowGain, s1, s2;
        } lanes[numVectors];

        for (int v = 0; v < numVectors; ++v)
        {
            const auto field = [&] (int f) { return Ops::load (&set.values[f][v * Ops::width]); };
            auto& l = lanes[v];
            l.damping = field (Set::damping);
            l.g = field (Set::g);
            l.dampingPlusG = Ops::add (l.g, l.damping);
            l.a1 = field (Set::a1);
            l.highGain = field (Set::highGain);
            l.lowGain = field (Set::lowGain);
            l.s1 = field (Set::state1);
            l.s2 = field (Set::state2);
        }

        for (int k = 0; k < numSamples; ++k)
        {
            float* frame = interleaved + k * Set::maxLanes;
            for (int v = 0; v < numVectors; ++v)
            {
                auto& l = lanes[v];
                const V x = Ops::load (frame + v * Ops::width);
                const V hp = Ops::mul (Ops::sub (Ops::sub (x, Ops::mul (l.dampingPlusG, l.s1)), l.s2), l.a1);
                const V bp = Ops::add (l.s1, Ops::mul (l.g, hp));
                const V lp = Ops::add (l.s2, Ops::mul (l.g, bp));
                l.s1 = Ops::add (bp, Ops::mul (l.g, hp));
                l.s2 = Ops::add (lp, Ops::mul (l.g, bp));
                Ops::store (frame + v * Ops::width,
                            Ops::add (Ops::add (Ops::mul (l.highGain, hp), Ops::mul (l.damping, bp)), Ops::mul (l.lowGain, lp)));
            }
        }

        for (int v = 0; v < numVectors; ++v)
        {
            Ops::store (&set.values[Set::state1][v * Ops::width], lanes[v].s1);
            Ops::store (&set.values[Set::state2][v * Ops::width], lanes[v].s2);
        }
    }
};
} // namespace
