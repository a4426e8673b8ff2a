#pragma once

/** The bands of up to maxLanes equalisers that run side by side through one steady block:
    for each of the numStages biquads in series, b0, b1, b2, a1, a2 and the two states, one
    array of lanes per field. A line with fewer bands on fills the rest with the identity
    filter. Plain data only (see PowerAmpLaneSet). */
struct EqualizerLaneSet
{
    static constexpr int maxLanes = 24;
    static constexpr int numStages = 6;
    static constexpr int fieldsPerStage = 7;
    static constexpr int numFields = numStages * fieldsPerStage;   // field of value k of stage s: s * fieldsPerStage + k

    alignas (64) float values[numFields][maxLanes];
};

/** The steady-block kernels, one per instruction set, as for the power amp. */
void processEqualizerLanesSse2 (EqualizerLaneSet& set, float* interleaved, int numSamples, int numLanes) noexcept;
void processEqualizerLanesAvx2 (EqualizerLaneSet& set, float* interleaved, int numSamples, int numLanes) noexcept;
