/*
 * Starts at 0, which selects no SIMD paths until it is set.
 */
#include "foundation/SseLevel.h"

std::atomic<int> giSSELevel { 0 };
