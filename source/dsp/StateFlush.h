#pragma once

#include <cfloat>
#include <cmath>

/** Clears a running filter value that has gone subnormal or non-finite. */
inline void flushRunningState (float& state) noexcept
{
    if (! std::isfinite (state) || (state != 0.0f && std::abs (state) <= FLT_MIN))
        state = 0.0f;
}
