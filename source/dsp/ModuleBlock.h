#pragma once

#include <algorithm>

/** Calls process (offset, length) for consecutive slices of at most sliceLength samples, so that
    a block longer than a module's prepared work buffer is processed in pieces. */
template <typename Process>
void forEachSlice (int numSamples, int sliceLength, Process&& process)
{
    for (int offset = 0; offset < numSamples; offset += sliceLength)
        process (offset, std::min (sliceLength, numSamples - offset));
}
