/*
 * Sends one request to the default store server on a worker thread and turns the outcome into one
 * of three answers. run stores answer and online before state, so a reader that sees answered also
 * finds the matching answer. The listeners sit in one registry shared by all instances; its lock
 * is released around each call, and calling and callingThread let removeListener wait for a call
 * in progress.
 */
#include "library/ConnectThread.h"

#include "foundation/EventLoopCaller.h"
#include "foundation/TraceLog.h"
#include "library/StoreServers.h"

namespace
{
/** The listeners and the one being called; a removal waits for that call to return. */
struct ListenerRegistry
{
    std::mutex lock;
    std::condition_variable callEnded;
    juce::Array<ConnectThread::Listener*> listeners;
    ConnectThread::Listener* calling = nullptr;
    std::thread::id callingThread;
};

ListenerRegistry& registry()
{
    static ListenerRegistry r;
    return r;
}

bool hasNetworkAddress()
{
    // Only IPv4 addresses are listed; one that is neither loopback nor null is enough.
    for (const auto& address : juce::IPAddress::getAllAddresses (false))
        if (address != juce::IPAddress::local (false) && ! address.isNull())
            return true;

    return false;
}
}

ConnectThread::ConnectThread()
    : juce::Thread ("ConnectThread")
{
    registry();   // made first, so it outlives a process-wide instance that is still reporting
    limits.connectTimeoutMs = 5000;
    limits.readTimeoutMs = 5000;
    limits.maxBytes = 64 * 1024;
}

ConnectThread::~ConnectThread()
{
    if (auto* caller = EventLoopCaller::getInstance())
        caller->removeThread (this);

    // With the limits set in the constructor this waits up to 6000 ms, one second longer than a
    // connection attempt may take.
    stopThread (limits.connectTimeoutMs + 1000);
}

ConnectThread& ConnectThread::getInstance()
{
    static ConnectThread instance;
    return instance;
}

void ConnectThread::addListener (Listener* listener)
{
    auto& r = registry();
    const std::lock_guard<std::mutex> guard (r.lock);

    if (listener != nullptr)
        r.listeners.addIfNotAlreadyThere (listener);
}

void ConnectThread::removeListener (Listener* listener)
{
    auto& r = registry();
    std::unique_lock<std::mutex> guard (r.lock);
    r.listeners.removeFirstMatchingValue (listener);

    // A listener that removes itself inside connectionResult runs on the calling thread; waiting
    // there would block on its own return.
    if (r.callingThread != std::this_thread::get_id())
        r.callEnded.wait (guard, [&] { return r.calling != listener; });
}

void ConnectThread::setRequestLimits (const HttpFetcher::Limits& newLimits)
{
    const std::lock_guard<std::mutex> guard (limitsLock);
    limits = newLimits;
}

void ConnectThread::startTest()
{
    if (isThreadRunning())
        return;

    if (auto* caller = EventLoopCaller::getInstance())
        caller->addThread (this);

    // Set before the thread starts, as a quick run could otherwise have its final state
    // overwritten.
    state = testing;
    startThread();
}

void ConnectThread::run()
{
    auto* caller = EventLoopCaller::getInstance();

    // Without the registry's consent no test takes place: the state returns to idle and no
    // listener is called.
    if (caller == nullptr || ! caller->threadStarted (this))
    {
        state = idle;
        return;
    }

    const auto result = askServer();
    answer = result;
    online = result == serverAnswered;
    state = answered;
    traceLog (2, "ConnectThread answer %d", result);
    callListeners();
    caller->threadFinished (this);
}

int ConnectThread::askServer() const
{
    HttpFetcher::Limits requestLimits;
    {
        const std::lock_guard<std::mutex> guard (limitsLock);
        requestLimits = limits;
    }

    juce::String text;
    const auto result = HttpFetcher (requestLimits).getText (juce::URL (defaultStoreServer()), text);

    // An HTTP error status or an oversized reply still proves that the server was reached.
    if (result.isComplete() || result.outcome == HttpFetcher::Outcome::httpStatus
        || result.outcome == HttpFetcher::Outcome::tooLarge)
        return serverAnswered;

    return hasNetworkAddress() ? serverUnreachable : noInternetConnection;
}

void ConnectThread::callListeners()
{
    auto& r = registry();
    std::unique_lock<std::mutex> guard (r.lock);
    r.callingThread = std::this_thread::get_id();

    // The listeners of the pass's start, each called once; one removed meanwhile is skipped.
    const auto atStart = r.listeners;

    for (int i = atStart.size(); --i >= 0;)
    {
        auto* listener = atStart.getUnchecked (i);

        // The list may have changed while the lock was released for the previous call.
        if (! r.listeners.contains (listener))
            continue;

        r.calling = listener;
        guard.unlock();
        listener->connectionResult();
        guard.lock();
        r.calling = nullptr;
        r.callEnded.notify_all();
    }

    r.callingThread = {};
}
