#pragma once

// Picks the number of vectors a lane kernel runs for the lanes in use. Internal linkage only,
// as in the kernel headers that include it.

namespace
{
/** Calls Kernel::run<Ops, vectors> with the fewest vectors of Ops::width lanes that hold
    numLanes lanes (at most Set::maxLanes). */
template <typename Ops, typename Kernel, int vectors = 1, typename Set>
void runLaneKernel (Set& set, float* interleaved, int numSamples, int numLanes) noexcept
{
    if constexpr (vectors * Ops::width <= Set::maxLanes)
    {
        if (numLanes <= vectors * Ops::width)
            Kernel::template run<Ops, vectors> (set, interleaved, numSamples);
        else
            runLaneKernel<Ops, Kernel, vectors + 1> (set, interleaved, numSamples, numLanes);
    }
}
} // namespace
