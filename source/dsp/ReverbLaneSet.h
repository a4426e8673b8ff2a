#pragma once

/** Up to maxLanes room reverbs of one room that run side by side: the six combs' feedback,
    damping and states per lane, the lengths, masks and write position they share, and each
    lane's rate converters, gains and switch fade. The delay memories are lane-interleaved
    (position p of lane j at p * maxLanes + j), the six combs' lines one after another.
    Plain data only (see PowerAmpLaneSet). */
struct ReverbLaneSet
{
    static constexpr int maxLanes = 8;
    static constexpr int numCombs = 6;
    static constexpr int oddHistory = 12, evenHistory = 7, roomHistory = 12;
    static constexpr int maxPairs = 64;

    /** Odd taps c1..c6 of the rate converters' half-band filter (its centre tap is 0.5). */
    static constexpr float halfBandOddTaps[6] = { -0.016745748f, 0.024949558f, -0.037084162f,
                                                  0.057512864f,  -0.10234974f, 0.31704789f };
    static constexpr float allPassGain = 0.7f;

    alignas (64) float feedback[numCombs][maxLanes];
    alignas (64) float damping[numCombs][maxLanes];
    alignas (64) float combStates[numCombs][maxLanes];

    // The last odd inputs, even inputs and room outputs, oldest first; the decimator's sum
    // over the odd ones; the sum of the room inputs of the block so far.
    alignas (64) float odd[oddHistory][maxLanes];
    alignas (64) float evens[evenHistory][maxLanes];
    alignas (64) float rooms[roomHistory][maxLanes];
    alignas (64) float decimatorSum[maxLanes];
    alignas (64) float roomInputSum[maxLanes];

    alignas (64) float dryGain[maxLanes];
    alignas (64) float wetGain[maxLanes];
    alignas (64) float fadeOn[maxLanes];        // 1: a pending fade goes towards the reverb
    alignas (64) float fadePending[maxLanes];   // 1: the block fades

    int combLengths[numCombs];
    int allPassLength;
    int combMask, allPassMask;
    int writePosition;
    float* combMemory;
    float* allPassMemory;

    /** The ramp of the samples being processed. */
    const float* ramp;
    /** True: the kernel runs only the rooms, on decimated samples. */
    bool roomsOnly;
};

/** numPairs (at most maxPairs) pairs of numLanes lanes (interleaved, sample k of lane j at interleaved[k * maxLanes
    + j]) in place through the converters, the rooms and the mix, or with roomsOnly numPairs
    decimated samples through the rooms; the write position moves on after each pair. */
void processReverbLanesSse2 (ReverbLaneSet& set, float* interleaved, int numPairs, int numLanes) noexcept;
void processReverbLanesAvx2 (ReverbLaneSet& set, float* interleaved, int numPairs, int numLanes) noexcept;
