#pragma once

/** The values of up to maxLanes power amps that run side by side through one steady block,
    one array of lanes per field: working values, level detector settings, tone coefficients,
    and the states the block advances. Plain data only, so that a translation unit compiled
    for another instruction set can include it without sharing inline code. */
struct PowerAmpLaneSet
{
    static constexpr int maxLanes = 24;

    enum Field
    {
        inputGain,
        outputGain,
        leak,
        integratorGain,
        feedbackGain,
        samplePeriod,
        attack,
        release,
        averaging,
        sagThreshold,
        kneeMoves,   // 1 when the model's knee can move, else 0
        toneB0,
        toneB1,
        toneB2,
        toneA1,
        toneA2,
        // States, advanced by the block
        previousInput,
        meanSquare,
        level,
        kneeOffset,
        feedbackState,
        toneS1,
        toneS2,
        numFields
    };

    alignas (64) float values[numFields][maxLanes];
};

/** The steady-block kernels, one per instruction set: each runs numLanes lanes (a multiple of
    its vector width, at most maxLanes) over numSamples samples of lane-interleaved audio
    (sample k of lane j at interleaved[k * maxLanes + j]) in place. */
void processPowerAmpLanesSse2 (PowerAmpLaneSet& set, float* interleaved, int numSamples, int numLanes) noexcept;
void processPowerAmpLanesAvx2 (PowerAmpLaneSet& set, float* interleaved, int numSamples, int numLanes) noexcept;
