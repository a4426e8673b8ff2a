/*
 * Queues a heap-allocated message, which JUCE deletes once handleMessage() has passed it to the
 * listeners.
 */
#include "foundation/AsyncEventHandler.h"

void AsyncEventHandler::postEvent (int type, int value)
{
    postMessage (new EventMessage (type, value));
}

void AsyncEventHandler::handleMessage (const juce::Message& message)
{
    listeners.callFromLast ([&message] (Listener& listener) { listener.handleAsyncEvent (message); });
}
