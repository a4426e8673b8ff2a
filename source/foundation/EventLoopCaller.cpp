/*
 * Keeps track of which thread runs which worker and passes functions from workers to the message
 * thread. callOnMessageThread() files a PendingCall under its thread id, posts a message with that
 * id and sleeps; runPendingCall() finds the call on the message thread and run() executes it,
 * stores any exception and wakes the worker. removeThread() may step in at any point: it takes the
 * worker out of both thread maps and wakes it if its call has not begun. The state of the call,
 * changed only under the call's own lock, decides which side wins.
 */
#include "foundation/EventLoopCaller.h"

#include "foundation/TraceLog.h"

#include <juce_events/juce_events.h>

#include <utility>

namespace
{
// Must stay above registry, whose constructor stores into it and whose destructor clears it.
std::atomic<EventLoopCaller*> instance { nullptr };

// Created when the module loads, destroyed when it unloads.
EventLoopCaller registry;
}

EventLoopCaller::EventLoopCaller()
{
    instance = this;
}

EventLoopCaller::~EventLoopCaller()
{
    instance = nullptr;
}

EventLoopCaller* EventLoopCaller::getInstance()
{
    return instance.load();
}

void EventLoopCaller::addThread (juce::Thread* worker)
{
    const std::lock_guard<std::mutex> guard (threadsLock);
    // emplace leaves an existing entry alone, so the thread id of a worker that is already running
    // is not lost.
    threads.emplace (worker, ThreadId());
}

void EventLoopCaller::removeThread (juce::Thread* worker)
{
    const std::lock_guard<std::mutex> threadsGuard (threadsLock);
    const auto found = threads.find (worker);

    if (found == threads.end())
        return;

    const auto id = found->second;
    // From here on checkAborted() throws on that thread. A worker that has not started has the
    // empty id, which matches no entry in either map.
    running.erase (id);
    threads.erase (found);

    const std::lock_guard<std::mutex> callsGuard (callsLock);
    const auto call = pendingCalls.find (id);

    if (call == pendingCalls.end())
        return;

    auto& pending = *call->second;
    {
        const std::lock_guard<std::mutex> callGuard (pending.lock);

        // A call that already runs is left to finish: the worker returns from
        // it and its next check throws.
        if (pending.state != CallState::waiting)
            return;

        pending.state = CallState::killed;
    }
    // callsGuard is still held, so finishCall() cannot drop the map's reference to the call before
    // this returns.
    pending.finished.notify_all();
}

// Must run on the worker's own thread, because the id of the calling thread is what gets recorded.
bool EventLoopCaller::threadStarted (juce::Thread* worker)
{
    const std::lock_guard<std::mutex> guard (threadsLock);
    const auto found = threads.find (worker);

    if (found == threads.end())
        return false;

    found->second = std::this_thread::get_id();
    running.emplace (found->second, worker);
    return true;
}

void EventLoopCaller::threadFinished (juce::Thread* worker)
{
    const std::lock_guard<std::mutex> guard (threadsLock);
    const auto found = threads.find (worker);

    // A killed worker ends here, since removeThread() has already erased both entries.
    if (found == threads.end())
        return;

    running.erase (found->second);
    found->second = ThreadId();
}

void EventLoopCaller::checkAborted() const
{
    const std::lock_guard<std::mutex> guard (threadsLock);

    if (running.count (std::this_thread::get_id()) == 0)
        throw Exception (abortedMessage);
}

bool EventLoopCaller::hasPendingCall (juce::Thread* worker) const
{
    const std::lock_guard<std::mutex> threadsGuard (threadsLock);
    const auto found = threads.find (worker);

    if (found == threads.end() || found->second == ThreadId())
        return false;

    const std::lock_guard<std::mutex> callsGuard (callsLock);
    const auto call = pendingCalls.find (found->second);

    if (call == pendingCalls.end())
        return false;

    const std::lock_guard<std::mutex> callGuard (call->second->lock);
    return call->second->state == CallState::waiting;
}

void EventLoopCaller::callOnMessageThread (std::function<void()> function)
{
    const auto id = std::this_thread::get_id();
    const auto call = std::make_shared<PendingCall> (std::move (function));
    {
        // The check and the filing share one hold of threadsLock. A kill comes either before, and
        // this throws, or after, and finds the call to cancel; in between it would be missed and
        // the wait might never end.
        const std::lock_guard<std::mutex> threadsGuard (threadsLock);

        if (running.count (id) == 0)
            throw Exception (abortedMessage);

        const std::lock_guard<std::mutex> callsGuard (callsLock);
        pendingCalls[id] = call;
    }

    std::unique_lock<std::mutex> callGuard (call->lock);

    // Without a message loop nothing runs, and only a kill ends the wait.
    juce::MessageManager::callAsync ([id] { runPendingCall (id); });

    // The condition also covers a kill that came before the wait began, and spurious wake-ups. The
    // running state does not end the wait, so what the function refers to on the worker's stack
    // stays valid.
    call->finished.wait (callGuard, [&call] { return call->state == CallState::done || call->state == CallState::killed; });
    const auto state = call->state;
    // The worker takes the only reference, so the exception is freed on this thread.
    const auto error = std::exchange (call->error, nullptr);
    callGuard.unlock();

    // Comes after the unlock because finishCall() takes callsLock, which must not be taken while a
    // call's lock is held.
    finishCall (id, call);

    if (state == CallState::killed)
        throw Exception (killedMessage);

    if (error)
        std::rethrow_exception (error);
}

void EventLoopCaller::finishCall (ThreadId id, const std::shared_ptr<PendingCall>& call)
{
    const std::lock_guard<std::mutex> guard (callsLock);
    const auto found = pendingCalls.find (id);

    // The entry is compared with the call so that only the caller's own one is erased.
    if (found != pendingCalls.end() && found->second == call)
        pendingCalls.erase (found);
}

void EventLoopCaller::runPendingCall (ThreadId id)
{
    auto* caller = getInstance();

    if (caller == nullptr)
        return;

    // This reference keeps the call alive after callsLock is released, even if a killed worker
    // lets go of it meanwhile.
    std::shared_ptr<PendingCall> call;
    {
        const std::lock_guard<std::mutex> guard (caller->callsLock);
        const auto found = caller->pendingCalls.find (id);

        if (found == caller->pendingCalls.end())
            return;

        call = found->second;
    }

    caller->run (*call);
}

void EventLoopCaller::run (PendingCall& call)
{
    {
        const std::lock_guard<std::mutex> guard (call.lock);

        if (call.state != CallState::waiting)
            return;

        call.state = CallState::running;
    }

    // The call's lock is free while the function runs, so a kill never waits for it.
    std::exception_ptr error;

    // An exception that escaped here would leave the state at running and the worker waiting for
    // good, so it is carried over to be rethrown there.
    try
    {
        call.function();
    }
    catch (const std::exception& e)
    {
        traceLog ("Exception in a call on the message thread: %s", e.what());
        error = std::current_exception();
    }
    catch (...)
    {
        traceLog ("Unknown exception in a call on the message thread");
        error = std::current_exception();
    }

    {
        const std::lock_guard<std::mutex> guard (call.lock);
        call.error = std::move (error);
        call.state = CallState::done;
    }
    call.finished.notify_all();
}
