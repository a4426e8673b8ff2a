/*
 * Stands in front of the C library's allocation functions and pthread_mutex_lock, adds to
 * per-thread counts while counting is on, and forwards to the library's internal entry points.
 * startCounting and stopCounting act on the calling thread, so both must run on the thread being
 * measured.
 */
#include "plugin/AudioThreadCounters.h"

// A sanitizer's runtime replaces the allocation and lock functions itself; under one, nothing is
// interposed and counting is unavailable.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define KESTRIN_COUNTERS_INTERPOSED 0
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
  #define KESTRIN_COUNTERS_INTERPOSED 0
 #endif
#endif
#ifndef KESTRIN_COUNTERS_INTERPOSED
 #define KESTRIN_COUNTERS_INTERPOSED 1
#endif

#include <cerrno>
#include <cstddef>
#include <pthread.h>

#if KESTRIN_COUNTERS_INTERPOSED
extern "C"
{
// Calling these names directly avoids a lookup with dlsym, which may itself allocate and come back
// into malloc.
void* __libc_malloc (size_t size);
void* __libc_calloc (size_t count, size_t size);
void* __libc_realloc (void* pointer, size_t size);
void* __libc_memalign (size_t alignment, size_t size);
int realPthreadMutexLock (pthread_mutex_t* mutex);
int realPthreadMutexTrylock (pthread_mutex_t* mutex);
}

// The C library's own entry points behind the names interposed below.
__asm__ (".symver realPthreadMutexLock, __pthread_mutex_lock@GLIBC_2.2.5");
__asm__ (".symver realPthreadMutexTrylock, __pthread_mutex_trylock@GLIBC_2.2.5");

#endif

namespace
{
// Being thread-local, the flag and the counts need no lock or atomic, and other threads' calls
// leave them alone.
thread_local bool counting = false;
thread_local kestrin::test::AudioThreadCounts counts;

[[maybe_unused]] void countAllocation()
{
    if (counting)
        ++counts.allocations;
}
}

namespace kestrin::test
{
bool countersAvailable()
{
    return KESTRIN_COUNTERS_INTERPOSED != 0;
}

void startCounting()
{
    // Clearing here means a second start drops what the first had counted.
    counts = {};
    counting = true;
}

AudioThreadCounts stopCounting()
{
    counting = false;
    return counts;
}
}

#if KESTRIN_COUNTERS_INTERPOSED
extern "C"
{
void* malloc (size_t size)
{
    countAllocation();
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size)
{
    countAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* pointer, size_t size)
{
    countAllocation();
    return __libc_realloc (pointer, size);
}

void* memalign (size_t alignment, size_t size)
{
    countAllocation();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (size_t alignment, size_t size)
{
    countAllocation();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, size_t alignment, size_t size)
{
    countAllocation();
    void* memory = __libc_memalign (alignment, size);
    if (memory == nullptr)
        return ENOMEM;
    *result = memory;
    return 0;
}

int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (! counting)
        return realPthreadMutexLock (mutex);

    ++counts.locks;
    // A free mutex is taken here, so locking again would be wrong. A held one adds 1 to both locks
    // and blockedLocks, then waits below.
    if (realPthreadMutexTrylock (mutex) == 0)
        return 0;

    ++counts.blockedLocks;
    return realPthreadMutexLock (mutex);
}
}
#endif
