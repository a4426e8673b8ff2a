#pragma once

/** Up to maxLanes exciters that run side by side through one steady block: filter
    damping and coefficients, the highs' and lows' gains and the two filter states, one array of lanes per
    field. Plain data only (see PowerAmpLaneSet). */
struct ExciterLaneSet
{
    static constexpr int maxLanes = 24;

    enum Field
    {
        damping,
        g,
        a1,
        highGain,
        lowGain,
        state1,
        state2,
        numFields
    };

    alignas (64) float values[numFields][maxLanes];
};

/** The steady-block kernels, one per instruction set, as for the power amp. */
void processExciterLanesSse2 (ExciterLaneSet& set, float* interleaved, int numSamples, int numLanes) noexcept;
void processExciterLanesAvx2 (ExciterLaneSet& set, float* interleaved, int numSamples, int numLanes) noexcept;
