/*
 * Flags the worker to exit before waking it, so one sleeping in wait() finds the flag already set.
 */
#include "foundation/WorkerThreads.h"

#include "foundation/TraceLog.h"

bool stopWorkerThread (juce::Thread& worker, int timeoutMs)
{
    worker.signalThreadShouldExit();
    worker.notify();

    if (worker.waitForThreadToExit (timeoutMs))
        return true;

    traceLog ("Killed thread: %s", worker.getThreadName().toRawUTF8());
    worker.waitForThreadToExit (-1);
    return false;
}
