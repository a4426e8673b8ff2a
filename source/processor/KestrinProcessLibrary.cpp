/*
 * Connects the processor to the cabinet library, which is read by a thread that processors share.
 * joinCabinetLibrary registers the listeners and then takes over a finished read or starts one; a
 * read that ends later arrives through cblListThreadFinished. The library is copied into mLibrary
 * under mLibraryLock and handed from there to the filter thread, whose full passes refresh the
 * lines' selected entries. News for the editor goes out as posted events. leaveCabinetLibrary
 * undoes the joining and needs mCabinetListThread to be still held.
 */
#include "processor/KestrinProcess.h"

#include "foundation/SyncEventHandler.h"
#include "library/StoreServers.h"
#include "library/UsersInfo.h"

namespace
{
constexpr int listThreadFinished = 2;
constexpr int resultCabinetsRead = 13;
constexpr int resultBuiltInsOnly = 50;

// A read counts only when the thread is in the finished state and its result is one of the two
// accepted codes; a finished thread with another result gives false.
bool isFinishedRead (const CblListThread& thread)
{
    const auto result = thread.getResult();
    return thread.getState() == listThreadFinished && (result == resultCabinetsRead || result == resultBuiltInsOnly);
}

juce::Array<CabListEntry> currentUserFavourites()
{
    const auto* user = UsersInfo::getInstance().getCurrentUser();
    return user != nullptr ? user->favourites : juce::Array<CabListEntry>();
}
}

void KestrinProcess::joinCabinetLibrary()
{
    mCabinetListThread = CblListThread::acquire();
    auto& updates = DownloadUpdateThread::getInstance();

    // A count of one means that no other instance uses the shared threads, so they can be stopped
    // and reset here.
    if (giNumOfInstancesRunning == 1)
    {
        mCabinetListThread->stop();
        updates.reset();
    }

    updates.setWrapperType ((int) wrapperType);
    mCabinetListThread->addListener (this);
    updates.addListener (this);
    ConnectThread::addListener (this);
    SyncEventHandler::addListener (this);

    giveLibraryToFilterThread();

    // The listener is registered before this test, so a read that ends in between still reports
    // itself. A read already running needs no second start, because its end calls
    // cblListThreadFinished.
    if (isFinishedRead (*mCabinetListThread))
        applyCabinetLibrary();
    else if (! mCabinetListThread->isThreadRunning())
    {
        mCabinetListThread->setBuiltInCabinets (gaBuiltInCabinets);
        mCabinetListThread->startReading ({}, false);
    }

    mFilterThread.addListener (this);
    mFilterThread.startThread();
    UsersInfo::getInstance();
}

void KestrinProcess::leaveCabinetLibrary()
{
    // The filter thread stops before its listener goes, and the list thread is given up last
    // because the steps in between still call it.
    mFilterThread.stop();
    mFilterThread.removeListener (this);
    SyncEventHandler::removeListener (this);
    mCabinetListThread->removeListener (this);
    DownloadUpdateThread::getInstance().removeListener (this);
    ConnectThread::removeListener (this);

    if (giNumOfInstancesRunning == 1)
    {
        mCabinetListThread->stop();
        DownloadUpdateThread::getInstance().stop();
        StoreServers::destroy();
    }

    mCabinetListThread.reset();
}

void KestrinProcess::downloadUpdateThreadFinished()
{
    mEvents.postEvent (EventMessage::updateFinished, -1);
}

void KestrinProcess::connectionResult()
{
    mEvents.postEvent (EventMessage::connectivityAnswered, ConnectThread::getInstance().getAnswer());
}

void KestrinProcess::giveLibraryToFilterThread()
{
    juce::Array<CabInfo> library;
    {
        // Copying lets mLibraryLock go before the filter lists are locked, so the two locks are
        // not held together here.
        const std::lock_guard<std::mutex> lock (mLibraryLock);
        library = mLibrary;
    }

    auto lists = mFilterThread.getLockedLists();
    *lists.profileFavourites = currentUserFavourites();
    const bool changed = mFilterThread.setLocalCabinets (library);
    lists.release();

    // Only a changed cabinet set asks for a pass; new favourites alone are stored without one.
    if (changed)
        mFilterThread.requestUpdate (false);
}

// The simulations select the cabinets that the library makes available themselves,
// so taking the library over never prepares the audio path again.
void KestrinProcess::applyCabinetLibrary()
{
    {
        const std::lock_guard<std::mutex> lock (mLibraryLock);
        mLibrary = mCabinetListThread->getLibrary();
    }

    resolvePendingReferences();
    giveLibraryToFilterThread();
}

void KestrinProcess::cblListThreadFinished()
{
    traceLog ("Cbl Status Arg1  = %i Arg2  = %i", mCabinetListThread->getResult(), mCabinetListThread->getState());

    if (isFinishedRead (*mCabinetListThread))
    {
        applyCabinetLibrary();
        startCabinetUpdateCheck();
    }

    if (editorIsOpen())
        mEvents.postEvent (EventMessage::cabinetLibraryRead, -1);
}

// Every processor hears a finished read; the first live one asks the update thread
// for the missing cabinets, once per full read and only when checks are allowed. An
// update read follows downloads, whose list came from a check already.
void KestrinProcess::startCabinetUpdateCheck()
{
    if (glLiveProcessors.empty() || glLiveProcessors.front() != this || ! mUpdateAlerts
        || mCabinetListThread->isUpdateRead())
        return;

    const auto missing = mCabinetListThread->getMissingCabinets().size();

    if (missing == 0)
        return;

    traceLog (1, "Cabinet update check for %d missing cabinets", missing);
    auto& updates = DownloadUpdateThread::getInstance();
    updates.requestCabinetUpdateCheck();
    updates.startIfIdle();
}

void KestrinProcess::filterThreadFinished (FilterThread*)
{
    auto lists = mFilterThread.getLockedLists();

    if (mFilterThread.getPassKind() == FilterThread::passFull)
        for (int line = 0; line < getNumInstances(); ++line)
        {
            const auto selectedName = getInstanceCabEntry (line).name;

            // The first entry with the selected name wins; without a match the line keeps the
            // selection it had.
            for (const auto& entry : *lists.allEntries)
                if (entry.name == selectedName)
                {
                    setSelectedEntry (line, entry);
                    break;
                }
        }

    if (editorIsOpen())
        mEvents.postEvent (EventMessage::filterRunFinished, -1);
}

void KestrinProcess::handleSyncEvent()
{
    mFilterThread.requestUpdate (true);
}
