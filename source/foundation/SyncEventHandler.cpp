/*
 * Forwards each static call to one list of listeners shared by the whole process.
 */
#include "foundation/SyncEventHandler.h"

namespace
{
ListenerArray<SyncEventHandler::Listener>& processListeners()
{
    // Built on first use, so a listener added during another source file's static initialisation
    // still finds a constructed list.
    static ListenerArray<SyncEventHandler::Listener> listeners;
    return listeners;
}
}

void SyncEventHandler::addListener (Listener* listener)
{
    processListeners().add (listener);
}

void SyncEventHandler::removeListener (Listener* listener)
{
    processListeners().remove (listener);
}

SyncEventHandler::Listener* SyncEventHandler::getListener (int index)
{
    return processListeners().get (index);
}

void SyncEventHandler::callListeners()
{
    processListeners().callFromLast ([] (Listener& listener) { listener.handleSyncEvent(); });
}
