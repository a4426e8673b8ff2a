#pragma once

#include "dsp/PowerAmpLaneSet.h"

#include <array>

class PowerAmpModule;

/** Runs the power amps of several lines through one block: the amps whose block is steady
    side by side in SIMD lanes, the others (switching, ramping, cross-fading) one by one
    through PowerAmpModule::process. Each line's output is the one its module alone would
    give, within float rounding. Audio thread only; allocates nothing. */
class PowerAmpLanes
{
public:
    enum class Path
    {
        plain,   // every amp through its own process
        sse2,    // four lanes a vector
        avx2     // eight lanes a vector, with fused multiply-adds
    };

    /** The fastest path that the process-wide SIMD level allows (plain when it is 0). */
    static Path pathForCpu() noexcept;
    static bool isAvailable (Path path) noexcept;

    /** Processes blocks[i] (numSamples samples) in place through modules[i], for count modules. */
    void process (PowerAmpModule* const* modules, float* const* blocks, int count, int numSamples, Path path) noexcept;

private:
    static constexpr int chunkLength = 64;

    void runGroup (PowerAmpModule* const* modules, float* const* blocks, int numLanes, int numSamples, Path path) noexcept;

    PowerAmpLaneSet set {};
    alignas (64) std::array<float, chunkLength * PowerAmpLaneSet::maxLanes> interleaved {};
    std::array<PowerAmpModule*, PowerAmpLaneSet::maxLanes> laneModules {};
    std::array<float*, PowerAmpLaneSet::maxLanes> laneBlocks {};
};
