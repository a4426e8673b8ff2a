#pragma once

#include <atomic>

/** Process-wide SIMD level: 0 none, 1 SSE, 2 SSE2, 3 (sseLevelAvx2) SSE2 with AVX2 and FMA.
    Non-zero selects the SSE code paths and 16-byte aligned sample buffers; 3 also the AVX2
    paths. Set by the processor. */
extern std::atomic<int> giSSELevel;

constexpr int sseLevelAvx2 = 3;
