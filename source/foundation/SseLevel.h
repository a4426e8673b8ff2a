#pragma once

#include <atomic>

/** Process-wide SIMD level: 0 none, 1 SSE, 2 SSE2. Non-zero selects the SSE
    code paths and 16-byte aligned sample buffers. Set by the processor. */
extern std::atomic<int> giSSELevel;
