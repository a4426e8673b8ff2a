#pragma once

#include <juce_core/juce_core.h>

/** An ordered array of listener pointers (not owned) under a recursive lock,
    delivered from the last to the first. A listener may add or remove listeners
    while it is being called: the position is re-checked at every step and no
    lock is held during a call. */
template <typename ListenerType>
class ListenerArray
{
public:
    /** Appends a listener; ignores null and listeners already present. */
    void add (ListenerType* listener)
    {
        const juce::ScopedLock guard (lock);

        if (listener != nullptr)
            listeners.addIfNotAlreadyThere (listener);
    }

    void remove (ListenerType* listener)
    {
        const juce::ScopedLock guard (lock);
        listeners.removeFirstMatchingValue (listener);
    }

    /** The listener at index, or null when the index is outside the array. */
    ListenerType* get (int index) const
    {
        const juce::ScopedLock guard (lock);
        return listeners[index];
    }

    template <typename Call>
    void callFromLast (Call&& call) const
    {
        for (int i = size() - 1; i >= 0; --i)
            if (auto* listener = get (i))
                call (*listener);
    }

private:
    int size() const
    {
        const juce::ScopedLock guard (lock);
        return listeners.size();
    }

    juce::CriticalSection lock;
    juce::Array<ListenerType*> listeners;
};
