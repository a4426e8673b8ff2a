#pragma once

#include "foundation/EventMessage.h"
#include "foundation/ListenerArray.h"

/** Carries EventMessages posted on any thread to its listeners on the message
    thread, the last added listener first. */
class AsyncEventHandler : public juce::MessageListener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void handleAsyncEvent (const juce::Message& message) = 0;
    };

    AsyncEventHandler() = default;

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }
    Listener* getListener (int index) const { return listeners.get (index); }

    /** Callable from any thread; delivered later on the message thread. */
    void postEvent (int type, int value);

    void handleMessage (const juce::Message& message) override;

private:
    ListenerArray<Listener> listeners;
};
