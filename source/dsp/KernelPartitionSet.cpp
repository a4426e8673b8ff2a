/*
 * Builds a ladder of doubling FFT sizes, with one count function deciding both validity and
 * length.
 */
#include "dsp/KernelPartitionSet.h"

KernelPartitionEntry::KernelPartitionEntry (int size)
    : fftSize (size), fft (size), spectrum (size)
{
}

int KernelPartitionSet::countForPartitionSize (int partitionSize) noexcept
{
    const bool powerOfTwo = partitionSize > 0 && (partitionSize & (partitionSize - 1)) == 0;
    if (! powerOfTwo || partitionSize < smallestFftSize)
        return 0;

    // For 8192 the loop visits 2048, 4096 and 8192 and returns 3; rebuild reaches the same sizes
    // by shifting 2048 left by 0, 1 and 2.
    int count = 0;
    for (int size = smallestFftSize; size <= partitionSize; size *= 2)
        ++count;
    return count;
}

void KernelPartitionSet::rebuild (int partitionSize)
{
    entries.clear();
    const int count = countForPartitionSize (partitionSize);
    entries.reserve (static_cast<size_t> (count));
    for (int index = 0; index < count; ++index)
        entries.push_back (std::make_unique<KernelPartitionEntry> (smallestFftSize << index));
}
