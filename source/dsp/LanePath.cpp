/*
 * Turns the SIMD level into a lane path, either by choosing the highest one the level allows or by
 * testing a given one.
 */
#include "dsp/LanePath.h"

#include "foundation/SseLevel.h"
#include "foundation/Utilities.h"

LanePath lanePathForCpu() noexcept
{
    const int level = giSSELevel.load (std::memory_order_relaxed);
    return level >= sseLevelAvx2 ? LanePath::avx2 : (level >= 2 ? LanePath::sse2 : LanePath::plain);
}

bool isLanePathAvailable (LanePath path) noexcept
{
    switch (path)
    {
        case LanePath::avx2: return getSseLevel() >= sseLevelAvx2;
        case LanePath::sse2: return getSseLevel() >= 2;
        case LanePath::plain: return true;
    }
    // Reached only by a value outside the enumerators.
    return false;
}
