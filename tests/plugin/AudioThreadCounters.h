#pragma once

/** Counts, on the calling thread only and while counting is on, the heap allocations and the
    mutex locks made in this process: the plug-in test executable defines the C library's
    allocation functions and pthread_mutex_lock, so the loaded bundle's calls come here too. */
namespace kestrin::test
{
struct AudioThreadCounts
{
    long allocations = 0;
    long locks = 0;          // every pthread_mutex_lock call
    long blockedLocks = 0;   // the calls that found the mutex held and waited

    AudioThreadCounts& operator+= (const AudioThreadCounts& other)
    {
        allocations += other.allocations;
        locks += other.locks;
        blockedLocks += other.blockedLocks;
        return *this;
    }
};

/** False when a sanitizer's runtime owns the allocation and lock functions: nothing is counted. */
bool countersAvailable();
void startCounting();
AudioThreadCounts stopCounting();
}
