#pragma once

#include "dsp/FFT_float.h"
#include "dsp/SampleBuffer.h"

#include <memory>
#include <vector>

/** One FFT size of a partition set: its transform and a zeroed spectrum buffer. */
struct KernelPartitionEntry
{
    explicit KernelPartitionEntry (int size);

    int fftSize;
    FFT_Real_Lib::FFT_float fft;
    SampleBuffer spectrum;
};

/** One entry per FFT size 2048, 4096, ... up to the partition size. A partition size
    below 2048 or not a power of two gives an empty set. */
class KernelPartitionSet
{
public:
    static constexpr int smallestFftSize = 2048;

    KernelPartitionSet() = default;
    explicit KernelPartitionSet (int partitionSize) { rebuild (partitionSize); }

    /** Number of FFT sizes from 2048 up to partitionSize (0 when the size is invalid). */
    static int countForPartitionSize (int partitionSize) noexcept;

    /** Replaces every entry with zeroed entries for partitionSize. Allocates. */
    void rebuild (int partitionSize);
    void clear() noexcept { entries.clear(); }

    int size() const noexcept { return static_cast<int> (entries.size()); }
    bool isEmpty() const noexcept { return entries.empty(); }

    KernelPartitionEntry& operator[] (int index) noexcept { return *entries[static_cast<size_t> (index)]; }
    const KernelPartitionEntry& operator[] (int index) const noexcept { return *entries[static_cast<size_t> (index)]; }

private:
    std::vector<std::unique_ptr<KernelPartitionEntry>> entries;
};
