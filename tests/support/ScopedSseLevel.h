#pragma once

#include "foundation/SseLevel.h"

namespace kestrin::test
{
/** Sets the instruction-set level the kernels dispatch on, and puts the previous one back. */
class ScopedSseLevel
{
public:
    explicit ScopedSseLevel (int level) : previous (giSSELevel.exchange (level)) {}
    ~ScopedSseLevel() { giSSELevel = previous; }

    ScopedSseLevel (const ScopedSseLevel&) = delete;
    ScopedSseLevel& operator= (const ScopedSseLevel&) = delete;

private:
    int previous;
};
}
