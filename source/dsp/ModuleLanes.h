#pragma once

#include "dsp/LanePath.h"

#include <algorithm>
#include <array>

/** Runs one kind of module of several lines through one block: the modules whose block is
    steady side by side in SIMD lanes, the others (switching, ramping, cross-fading) one by
    one through their own process. Each line's output is the one its module alone gives.
    Audio thread only; allocates nothing.

    Module provides process (float*, int), loadSteadyLane (Set&, int lane), which fills the
    lane and returns true when the block is steady, and storeSteadyLane (const Set&, int lane,
    int numSamples), which takes the lane's states back and ends the block. Set holds
    values[numFields][maxLanes]; the kernels run numLanes lanes of lane-interleaved audio
    (sample k of lane j at interleaved[k * maxLanes + j]) in place. */
template <typename Module, typename Set,
          void (*sse2Kernel) (Set&, float*, int, int) noexcept,
          void (*avx2Kernel) (Set&, float*, int, int) noexcept>
class ModuleLanes
{
public:
    /** Processes blocks[i] (numSamples samples) in place through modules[i], for count modules. */
    void process (Module* const* modules, float* const* blocks, int count, int numSamples, LanePath path) noexcept
    {
        int lanes = 0;

        for (int i = 0; i < count; ++i)
        {
            if (path == LanePath::plain || ! modules[i]->loadSteadyLane (set, lanes))
            {
                modules[i]->process (blocks[i], numSamples);
                continue;
            }

            laneModules[(size_t) lanes] = modules[i];
            laneBlocks[(size_t) lanes] = blocks[i];

            if (++lanes == Set::maxLanes)
            {
                runGroup (lanes, numSamples, path);
                lanes = 0;
            }
        }

        if (lanes > 0)
            runGroup (lanes, numSamples, path);
    }

private:
    static constexpr int chunkLength = 64;
    static constexpr int width = Set::maxLanes;

    void runGroup (int numLanes, int numSamples, LanePath path) noexcept
    {
        // Lanes past the last one used stay silent, so they never produce denormals or NaNs.
        for (auto& field : set.values)
            std::fill (field + numLanes, field + width, 0.0f);
        interleaved.fill (0.0f);

        for (int offset = 0; offset < numSamples; offset += chunkLength)
        {
            const int length = std::min (chunkLength, numSamples - offset);

            for (int lane = 0; lane < numLanes; ++lane)
                for (int k = 0; k < length; ++k)
                    interleaved[(size_t) (k * width + lane)] = laneBlocks[(size_t) lane][offset + k];

            (path == LanePath::avx2 ? avx2Kernel : sse2Kernel) (set, interleaved.data(), length, numLanes);

            for (int lane = 0; lane < numLanes; ++lane)
                for (int k = 0; k < length; ++k)
                    laneBlocks[(size_t) lane][offset + k] = interleaved[(size_t) (k * width + lane)];
        }

        for (int lane = 0; lane < numLanes; ++lane)
            laneModules[(size_t) lane]->storeSteadyLane (set, lane, numSamples);
    }

    Set set {};
    alignas (64) std::array<float, chunkLength * width> interleaved {};
    std::array<Module*, width> laneModules {};
    std::array<float*, width> laneBlocks {};
};
