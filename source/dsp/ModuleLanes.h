#pragma once

#include "dsp/LanePath.h"

#include <algorithm>
#include <array>
#include <xmmintrin.h>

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

            interleaveChunk (numLanes, offset, length);
            (path == LanePath::avx2 ? avx2Kernel : sse2Kernel) (set, interleaved.data(), length, numLanes);
            deinterleaveChunk (numLanes, offset, length);
        }

        for (int lane = 0; lane < numLanes; ++lane)
            laneModules[(size_t) lane]->storeSteadyLane (set, lane, numSamples);
    }

    // Samples move between the blocks and the chunk four lanes by four samples at a time,
    // transposed in SSE registers; a group's last lanes past numLanes read silence.
    void interleaveChunk (int numLanes, int offset, int length) noexcept
    {
        const int whole = length & ~3;
        for (int lane = 0; lane < numLanes; lane += 4)
        {
            const float* rows[4];
            for (int j = 0; j < 4; ++j)
                rows[j] = lane + j < numLanes ? laneBlocks[(size_t) (lane + j)] + offset : silence.data();

            float* frame = interleaved.data() + lane;
            for (int k = 0; k < whole; k += 4, frame += 4 * width)
            {
                __m128 r0 = _mm_loadu_ps (rows[0] + k), r1 = _mm_loadu_ps (rows[1] + k);
                __m128 r2 = _mm_loadu_ps (rows[2] + k), r3 = _mm_loadu_ps (rows[3] + k);
                _MM_TRANSPOSE4_PS (r0, r1, r2, r3);
                _mm_store_ps (frame, r0);
                _mm_store_ps (frame + width, r1);
                _mm_store_ps (frame + 2 * width, r2);
                _mm_store_ps (frame + 3 * width, r3);
            }
            for (int k = whole; k < length; ++k)
                for (int j = 0; j < 4; ++j)
                    interleaved[(size_t) (k * width + lane + j)] = rows[j][k];
        }
    }

    void deinterleaveChunk (int numLanes, int offset, int length) noexcept
    {
        const int whole = length & ~3;
        for (int lane = 0; lane < numLanes; lane += 4)
        {
            const int rowsUsed = std::min (4, numLanes - lane);
            const float* frame = interleaved.data() + lane;
            for (int k = 0; k < whole; k += 4, frame += 4 * width)
            {
                __m128 r[4] = { _mm_load_ps (frame), _mm_load_ps (frame + width), _mm_load_ps (frame + 2 * width),
                                _mm_load_ps (frame + 3 * width) };
                _MM_TRANSPOSE4_PS (r[0], r[1], r[2], r[3]);
                for (int j = 0; j < rowsUsed; ++j)
                    _mm_storeu_ps (laneBlocks[(size_t) (lane + j)] + offset + k, r[j]);
            }
            for (int k = whole; k < length; ++k)
                for (int j = 0; j < rowsUsed; ++j)
                    laneBlocks[(size_t) (lane + j)][offset + k] = interleaved[(size_t) (k * width + lane + j)];
        }
    }

    static_assert (width % 4 == 0, "lanes move in groups of four");

    Set set {};
    std::array<float, chunkLength> silence {};
    alignas (64) std::array<float, chunkLength * width> interleaved {};
    std::array<Module*, width> laneModules {};
    std::array<float*, width> laneBlocks {};
};
