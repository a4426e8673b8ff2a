#pragma once

#include <juce_core/juce_core.h>

/** Asks a worker thread to exit and waits for it without ever killing it.
    When it has not ended after timeoutMs, "Killed thread: <name>" is logged and
    the wait goes on until it ends. Returns true when it ended in time.
    The owner unregisters the worker (EventLoopCaller::removeThread) first. */
bool stopWorkerThread (juce::Thread& worker, int timeoutMs);
