/*
 * Runs several power amps through one block, gathering those that accept a lane into groups for
 * the SIMD kernels. A module that refuses is processed at once, while gathered ones wait until
 * their group is full or the list ends, so modules do not finish in list order. The member set,
 * audio buffer and lane tables are reused by successive groups, so a group must store its states
 * before the next one loads.
 */
#include "dsp/PowerAmpLanes.h"

#include "dsp/PowerAmpModule.h"
#include "foundation/SseLevel.h"
#include "foundation/Utilities.h"

#include <algorithm>

PowerAmpLanes::Path PowerAmpLanes::pathForCpu() noexcept
{
    const int level = giSSELevel.load (std::memory_order_relaxed);
    return level >= sseLevelAvx2 ? Path::avx2 : (level >= 2 ? Path::sse2 : Path::plain);
}

bool PowerAmpLanes::isAvailable (Path path) noexcept
{
    switch (path)
    {
        case Path::avx2: return getSseLevel() >= sseLevelAvx2;
        case Path::sse2: return getSseLevel() >= 2;
        case Path::plain: return true;
    }
    return false;
}

void PowerAmpLanes::process (PowerAmpModule* const* modules, float* const* blocks, int count, int numSamples, Path path) noexcept
{
    int lanes = 0;

    for (int i = 0; i < count; ++i)
    {
        // The path is tested first, so plain never loads a lane. After a refusal lanes stays the
        // same and the next module loads into that slot.
        if (path == Path::plain || ! modules[i]->loadSteadyLane (set, lanes))
        {
            modules[i]->process (blocks[i], numSamples);
            continue;
        }

        laneModules[(size_t) lanes] = modules[i];
        laneBlocks[(size_t) lanes] = blocks[i];

        // Thirty steady modules run as a group of 24, then one of 6 after the loop.
        if (++lanes == PowerAmpLaneSet::maxLanes)
        {
            runGroup (laneModules.data(), laneBlocks.data(), lanes, numSamples, path);
            lanes = 0;
        }
    }

    if (lanes > 0)
        runGroup (laneModules.data(), laneBlocks.data(), lanes, numSamples, path);
}

void PowerAmpLanes::runGroup (PowerAmpModule* const* modules, float* const* blocks, int numLanes, int numSamples, Path path) noexcept
{
    constexpr int width = PowerAmpLaneSet::maxLanes;

    // Lanes past the last one used stay silent, so they never produce denormals or NaNs.
    for (auto& field : set.values)
        std::fill (field + numLanes, field + width, 0.0f);
    interleaved.fill (0.0f);

    // The states stay in set between chunks, so each kernel call resumes where the last one ended.
    for (int offset = 0; offset < numSamples; offset += chunkLength)
    {
        const int length = std::min (chunkLength, numSamples - offset);

        for (int lane = 0; lane < numLanes; ++lane)
            for (int k = 0; k < length; ++k)
                interleaved[(size_t) (k * width + lane)] = blocks[lane][offset + k];

        // process never forms a group on the plain path, so the other case is SSE2.
        if (path == Path::avx2)
            processPowerAmpLanesAvx2 (set, interleaved.data(), length, numLanes);
        else
            processPowerAmpLanesSse2 (set, interleaved.data(), length, numLanes);

        for (int lane = 0; lane < numLanes; ++lane)
            for (int k = 0; k < length; ++k)
                blocks[lane][offset + k] = interleaved[(size_t) (k * width + lane)];
    }

    // Done once after the last chunk, with the length of the whole block rather than of a chunk.
    for (int lane = 0; lane < numLanes; ++lane)
        modules[lane]->storeSteadyLane (set, lane, numSamples);
}
