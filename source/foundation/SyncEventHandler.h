#pragma once

#include "foundation/ListenerArray.h"

/** One process-wide list of listeners, all called at once on the calling thread
    (the last added first), e.g. when the user's favourites changed. */
class SyncEventHandler
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void handleSyncEvent() = 0;
    };

    SyncEventHandler() = delete;

    static void addListener (Listener* listener);
    static void removeListener (Listener* listener);
    static Listener* getListener (int index);
    static void callListeners();
};
