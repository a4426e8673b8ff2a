/*
 * Runs filter passes on a worker thread that is driven by a queue of requests. Public setters only
 * post requests; waitForRequest() applies them in order until one calls for a pass or a stop, then
 * run() does the pass and calls the listeners on the message thread. mRequestMutex guards the
 * queue together with the applied settings. LockedLists gives access to the result lists by
 * holding the lists mutex and the global favourites mutex for as long as it owns them.
 */
#include "library/FilterThread.h"

#include "foundation/EventLoopCaller.h"
#include "foundation/TraceLog.h"
#include "foundation/WorkerThreads.h"

#include <system_error>
#include <utility>

namespace
{
// A new request wakes the worker at once; this timeout only sets how often an idle worker looks
// for an abort.
constexpr auto requestWait = std::chrono::milliseconds (5);
constexpr int libraryWaitMs = 50;
constexpr int stopLogAfterMs = 5000;

EventLoopCaller& registry()
{
    auto* caller = EventLoopCaller::getInstance();

    // Throwing lets the worker leave from any depth, as run() catches it. In the constructor it
    // means that no object is made.
    if (caller == nullptr)
        throw EventLoopCaller::Exception (EventLoopCaller::abortedMessage);

    return *caller;
}
}

FilterThread::FilterThread (Owner& owner) : juce::Thread ("Filter Thread"), mOwner (owner)
{
    // Registers the thread without starting it. This has to come before run(), which returns at
    // once if threadStarted() refuses the thread.
    registry().addThread (this);
    traceLog (1, "FilterThread :: FilterThread");
}

FilterThread::~FilterThread()
{
    stop();
}

void FilterThread::stop()
{
    // The queued stop ends a worker waiting for requests or for the library; one in the middle of
    // a pass does not read the queue, so the registry has to abort it.
    postRequest ({ Request::stopThread, -9999, false, {} });

    if (auto* caller = EventLoopCaller::getInstance())
        caller->removeThread (this);

    // Every wait of the worker, the lists locks included, gives way to the
    // kill above, so this wait ends even while a locked view is held.
    if (isThreadRunning())
        stopWorkerThread (*this, stopLogAfterMs);

    mFolderScanCaller.waitForPendingCalls();
}

void FilterThread::postRequest (Request request)
{
    {
        const std::lock_guard<std::mutex> guard (mRequestMutex);
        // The setter returns before the request is applied, so getTypeFilter() and its like may
        // still give the old value. getRequestedSettings() includes what is queued.
        mRequests.push_back (std::move (request));
    }
    mRequestSignal.notify_one();
}

void FilterThread::requestUpdate (bool filterOnly)
{
    postRequest ({ filterOnly ? Request::filterPass : Request::fullPass, -9999, false, {} });
}

void FilterThread::setTypeFilter (int index, bool on)
{
    postRequest ({ Request::setType, index, on, {} });
}

bool FilterThread::getTypeFilter (int index) const
{
    const std::lock_guard<std::mutex> guard (mRequestMutex);
    return juce::isPositiveAndBelow (index, static_cast<int> (mTypeToggles.size())) && mTypeToggles[static_cast<size_t> (index)];
}

void FilterThread::setLocationFilter (int index, bool on)
{
    postRequest ({ Request::setLocation, index, on, {} });
}

bool FilterThread::getLocationFilter (int index) const
{
    const std::lock_guard<std::mutex> guard (mRequestMutex);
    return juce::isPositiveAndBelow (index, static_cast<int> (mLocationToggles.size())) && mLocationToggles[static_cast<size_t> (index)];
}

void FilterThread::setSearchText (const juce::String& text)
{
    postRequest ({ Request::setSearch, -9999, false, text });
}

juce::String FilterThread::getSearchText() const
{
    const std::lock_guard<std::mutex> guard (mRequestMutex);
    return mSearchText;
}

FilterThread::Settings FilterThread::getRequestedSettings() const
{
    const std::lock_guard<std::mutex> guard (mRequestMutex);
    Settings settings { mTypeToggles, mLocationToggles, mSearchText };

    // Replays the waiting requests over copies of the applied settings, in queue order, so the
    // latest one wins. With type 0 off and a request to switch it on still queued, this returns on
    // while getTypeFilter (0) returns off.
    for (const auto& request : mRequests)
        takeSetting (request, settings.typeToggles, settings.locationToggles, settings.searchText);

    return settings;
}

int FilterThread::getPassKind() const
{
    const std::lock_guard<std::mutex> guard (mRequestMutex);
    return mPassKind;
}

void FilterThread::setUserImpulseFolder (const juce::String& folder)
{
    // No request is posted, so a new folder does not by itself start a pass.
    const std::lock_guard<std::mutex> guard (mUserImpulseFolderLock);
    mUserImpulseFolder = folder;
}

void FilterThread::addListener (Listener* listener)
{
    const juce::ScopedLock guard (mListenerLock);

    if (listener != nullptr)
        mListeners.addIfNotAlreadyThere (listener);
}

void FilterThread::removeListener (Listener* listener)
{
    const juce::ScopedLock guard (mListenerLock);
    mListeners.removeFirstMatchingValue (listener);
}

void FilterThread::run()
{
    if (auto* caller = EventLoopCaller::getInstance(); caller == nullptr || ! caller->threadStarted (this))
        return;

    try
    {
        while (waitForRequest())
        {
            workPass();
            // Set before the listeners are called, so that they already find the pass finished.
            mState = passFinished;
            callListeners();
        }
    }
    catch (...)
    {
        // A stop (the registry's abort) or any other failure ends the thread quietly.
    }

    if (auto* caller = EventLoopCaller::getInstance())
        caller->threadFinished (this);
}

bool FilterThread::waitForRequest()
{
    for (;;)
    {
        try
        {
            // Until the library is ready no request is taken from the queue; they gather and are
            // applied later in their order. A stop would be stuck there too, which is why the
            // queue is searched for one.
            while (! mOwner.isCabinetLibraryReady())
            {
                registry().checkAborted();

                if (stopRequestedBeforeLibraryReady())
                    return false;

                juce::Thread::sleep (libraryWaitMs);
            }

            std::unique_lock<std::mutex> guard (mRequestMutex);

            // The queue is tested again after each wake-up, since a wait can end without a
            // request. checkAborted() leaves by an exception, which releases the lock.
            while (mRequests.empty())
                if (mRequestSignal.wait_for (guard, requestWait) == std::cv_status::timeout)
                    registry().checkAborted();

            // Copied because pop_front() destroys the original. The lock stays held through
            // applyRequest(), which writes settings that the getters read under it.
            const auto request = mRequests.front();
            mRequests.pop_front();

            // Requests from setType to setSearch change settings and the loop goes on. Others end
            // the wait with the answer of applyRequest(): true leads to a pass, false ends the
            // thread.
            if (request.type < Request::setType || request.type > Request::setSearch)
                return applyRequest (request);

            applyRequest (request);
        }
        catch (const std::system_error& e)
        {
            traceLog ("Exception in filter thread: %s (%s, %d)", e.what(), e.code().message().c_str(), e.code().value());
        }
    }
}

bool FilterThread::stopRequestedBeforeLibraryReady()
{
    // The stop request is left in the queue; finding it is enough to end the thread.
    const std::lock_guard<std::mutex> guard (mRequestMutex);

    for (const auto& request : mRequests)
        if (request.type == Request::stopThread)
            return true;

    return false;
}

// Works on the arrays passed in, so that applyRequest() can change the real settings and
// getRequestedSettings() a copy by the same rules. Returns true if the request is a setting, even
// when its index is out of range and nothing changes.
bool FilterThread::takeSetting (const Request& request, std::array<bool, 3>& typeToggles,
                                std::array<bool, 2>& locationToggles, juce::String& searchText)
{
    // A negative index turns into a huge value here, so it is used only after the range check on
    // the signed original.
    const auto index = static_cast<size_t> (request.index);

    switch (request.type)
    {
        case Request::setType:
            if (juce::isPositiveAndBelow (request.index, static_cast<int> (typeToggles.size())))
                typeToggles[index] = request.on;
            return true;

        case Request::setLocation:
            if (juce::isPositiveAndBelow (request.index, static_cast<int> (locationToggles.size())))
                locationToggles[index] = request.on;
            return true;

        case Request::setSearch:
            searchText = request.text;
            return true;

        default:
            return false;
    }
}

// The caller must hold mRequestMutex. False is returned for a request that is neither a setting
// nor a pass, such as stopThread.
bool FilterThread::applyRequest (const Request& request)
{
    if (takeSetting (request, mTypeToggles, mLocationToggles, mSearchText))
        return true;

    switch (request.type)
    {
        case Request::setFavourites:
            mFavouritesToggle = request.on;
            return true;

        case Request::fullPass:
        case Request::filterPass:
            mPassKind = request.type == Request::fullPass ? passFull : passFilterOnly;
            mState = filtering;
            return true;

        default:
            return false;
    }
}

void FilterThread::callListeners()
{
    registry().callOnMessageThread ([this] {
        for (int i = 0;; ++i)
        {
            Listener* listener = nullptr;
            {
                // The lock covers only the lookup, so other threads can add or remove listeners
                // during a callback. The size is read again each round because the list may have
                // shrunk.
                const juce::ScopedLock guard (mListenerLock);

                if (i >= mListeners.size())
                    return;

                listener = mListeners.getUnchecked (i);
            }

            listener->filterThreadFinished (this);
        }
    });
}

void FilterThread::checkPassAborted() const
{
    // A stop can arrive as a registry abort or as the thread's exit flag. Both become an exception
    // that unwinds the pass to run(), so listeners are not called for a broken-off pass.
    registry().checkAborted();

    if (threadShouldExit())
        throw EventLoopCaller::Exception (EventLoopCaller::abortedMessage);
}

FilterThread::LockedLists::LockedLists (FilterThread& thread)
{
    // The lists mutex is taken before the favourites mutex; code that needs both must keep this
    // order, or two threads could each hold one and wait for the other.
    thread.mListsMutex.lock();
    gFavouritesMutex.lock();

    filteredFavourites = &thread.mFilteredFavourites;
    filteredEntries = &thread.mFilteredEntries;
    profileFavourites = &thread.mProfileFavourites;
    filteredCabinets = &thread.mFilteredCabinets;
    allEntries = &thread.mAllEntries;
    favouriteEntries = &gaFavouriteEntries;
    sizeTexts = &thread.mSizeTexts;
    filteredImpulsePaths = &thread.mFilteredImpulsePaths;
    owner = &thread;
}

FilterThread::LockedLists& FilterThread::LockedLists::operator= (LockedLists&& other) noexcept
{
    if (this != &other)
    {
        // Locks already held are given up before the other's are taken over. The moved-from view
        // ends with a null owner, so its own release() does nothing.
        release();
        filteredFavourites = std::exchange (other.filteredFavourites, nullptr);
        filteredEntries = std::exchange (other.filteredEntries, nullptr);
        profileFavourites = std::exchange (other.profileFavourites, nullptr);
        filteredCabinets = std::exchange (other.filteredCabinets, nullptr);
        allEntries = std::exchange (other.allEntries, nullptr);
        favouriteEntries = std::exchange (other.favouriteEntries, nullptr);
        sizeTexts = std::exchange (other.sizeTexts, nullptr);
        filteredImpulsePaths = std::exchange (other.filteredImpulsePaths, nullptr);
        owner = std::exchange (other.owner, nullptr);
    }

    return *this;
}

void FilterThread::LockedLists::release()
{
    if (owner == nullptr)
        return;

    // The owner is cleared first because the assignment at the end calls release() again; with a
    // null owner that call returns at once instead of unlocking twice.
    auto* thread = std::exchange (owner, nullptr);
    gFavouritesMutex.unlock();
    thread->mListsMutex.unlock();
    *this = LockedLists();
}
