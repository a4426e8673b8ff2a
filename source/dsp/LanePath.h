#pragma once

/** How several lines' modules run through a block together. */
enum class LanePath
{
    plain,   // every module through its own process
    sse2,    // steady modules side by side, four lanes a vector
    avx2     // steady modules side by side, eight lanes a vector
};

/** The fastest path that the process-wide SIMD level allows (plain when it is 0). */
LanePath lanePathForCpu() noexcept;

/** Whether this CPU can run the path. */
bool isLanePathAvailable (LanePath path) noexcept;
