#pragma once

// The combs and the all-pass of several reverbs of one room at once. Each lane does the
// scalar code's operations in its order (ReverbModule::runRoom), so it is bit-identical.
// Internal linkage only, as in PowerAmpLaneKernel.h.

#include "dsp/LaneDispatch.h"
#include "dsp/ReverbLaneSet.h"

namespace
{
/** The kernel: numVectors vectors of lanes side by side. */
struct ReverbLaneKernel
{
    template <typename Ops, int numVectors>
    static void run (ReverbLaneSet& set, float* interleaved, int numPairs) noexcept
    {
        using Set = ReverbLaneSet;
        using V = typename Ops::V;
        constexpr int stride = Set::maxLanes;
        constexpr float allPassGain = 0.7f;

        V feedback[Set::numCombs][numVectors], damping[Set::numCombs][numVectors], states[Set::numCombs][numVectors];
        for (int k = 0; k < Set::numCombs; ++k)
            for (int v = 0; v < numVectors; ++v)
            {
                feedback[k][v] = Ops::load (&set.feedback[k][v * Ops::width]);
                damping[k][v] = Ops::load (&set.damping[k][v * Ops::width]);
                states[k][v] = Ops::load (&set.combStates[k][v * Ops::width]);
            }

        const int combMask = set.combMask, allPassMask = set.allPassMask, allPassLength = set.allPassLength;
        const size_t combLineLength = (size_t) (combMask + 1) * stride;
        const V gain = Ops::set (allPassGain), zero = Ops::set (0.0f);
        int writePosition = set.writePosition;

        for (int p = 0; p < numPairs; ++p)
        {
            float* frame = interleaved + p * stride;
            V input[numVectors], combSum[numVectors];
            for (int v = 0; v < numVectors; ++v)
            {
                input[v] = Ops::load (frame + v * Ops::width);
                combSum[v] = zero;
            }

            float* line = set.combMemory;
            for (int k = 0; k < Set::numCombs; ++k, line += combLineLength)
            {
                const float* read = line + (size_t) ((writePosition + set.combLengths[k] + 1) & combMask) * stride;
                float* write = line + (size_t) writePosition * stride;
                for (int v = 0; v < numVectors; ++v)
                {
                    const V y = Ops::load (read + v * Ops::width);
                    const V sum = Ops::add (y, states[k][v]);
                    states[k][v] = Ops::mul (sum, damping[k][v]);
                    Ops::store (write + v * Ops::width, Ops::add (Ops::mul (sum, feedback[k][v]), input[v]));
                    combSum[v] = Ops::add (combSum[v], y);
                }
            }

            const float* allPassRead = set.allPassMemory + (size_t) ((writePosition + allPassLength) & allPassMask) * stride;
            float* allPassWrite = set.allPassMemory + (size_t) (writePosition & allPassMask) * stride;
            for (int v = 0; v < numVectors; ++v)
            {
                const V a = Ops::load (allPassRead + v * Ops::width);
                const V written = Ops::add (Ops::mul (gain, a), combSum[v]);
                Ops::store (allPassWrite + v * Ops::width, written);
                const V out = Ops::mul (Ops::sub (a, Ops::mul (gain, written)), Ops::set (0.1666f));
                Ops::store (frame + v * Ops::width, Ops::mul (out, Ops::set (2.0f)));
            }

            writePosition = (writePosition - 1) & combMask;
        }

        set.writePosition = writePosition;
        for (int k = 0; k < Set::numCombs; ++k)
            for (int v = 0; v < numVectors; ++v)
                Ops::store (&set.combStates[k][v * Ops::width], states[k][v]);
    }
};
} // namespace
