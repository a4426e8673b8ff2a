#pragma once

/** Up to maxLanes compressors that run side by side through one steady block: detector
    coefficients, threshold, gain exponent and make-up, the detector states and the last
    gain, one array of lanes per field. Plain data only (see PowerAmpLaneSet). */
struct CompressorLaneSet
{
    static constexpr int maxLanes = 24;

    enum Field
    {
        averaging,
        attack,
        release,
        threshold,
        inverseThreshold,
        exponent,
        makeUp,
        meanSquare,
        level,
        gain,
        numFields
    };

    alignas (64) float values[numFields][maxLanes];
};

/** The steady-block kernels, one per instruction set, as for the power amp. */
void processCompressorLanesSse2 (CompressorLaneSet& set, float* interleaved, int numSamples, int numLanes) noexcept;
void processCompressorLanesAvx2 (CompressorLaneSet& set, float* interleaved, int numSamples, int numLanes) noexcept;
