#pragma once

/** Up to maxLanes room reverbs of one room that run side by side: the six combs' feedback,
    damping and states per lane, and the lengths, masks and write position they share. The
    delay memories are lane-interleaved (position p of lane j at p * maxLanes + j), the six
    combs' lines one after another. Plain data only (see PowerAmpLaneSet). */
struct ReverbLaneSet
{
    static constexpr int maxLanes = 8;
    static constexpr int numCombs = 6;

    alignas (64) float feedback[numCombs][maxLanes];
    alignas (64) float damping[numCombs][maxLanes];
    alignas (64) float combStates[numCombs][maxLanes];
    int combLengths[numCombs];
    int allPassLength;
    int combMask, allPassMask;
    int writePosition;
    float* combMemory;
    float* allPassMemory;
};

/** The rooms of numPairs decimated samples of numLanes lanes (interleaved, sample k of lane j
    at interleaved[k * maxLanes + j]) in place, moving the write position on after each. */
void processReverbLanesSse2 (ReverbLaneSet& set, float* interleaved, int numPairs, int numLanes) noexcept;
void processReverbLanesAvx2 (ReverbLaneSet& set, float* interleaved, int numPairs, int numLanes) noexcept;
