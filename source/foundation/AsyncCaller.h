#pragma once

#include "foundation/EventLoopCaller.h"

#include <chrono>
#include <functional>
#include <future>
#include <list>
#include <mutex>

/** Runs a blocking call (opening a stream, scanning a folder) as a task of its
    own and polls it, so that killing the calling worker ends the wait even while
    the call itself still runs. Tasks left behind by a kill finish in the
    background; waitForPendingCalls() or the destructor collects them. */
template <typename T>
class AsyncCaller
{
public:
    AsyncCaller() = default;
    ~AsyncCaller() { waitForPendingCalls(); }

    AsyncCaller (const AsyncCaller&) = delete;
    AsyncCaller& operator= (const AsyncCaller&) = delete;

    /** The result of function, or its exception; throws EventLoopCaller::Exception
        when the calling worker is killed while it waits. Calls are serialised. */
    T call (std::function<T()> function)
    {
        const std::lock_guard<std::mutex> guard (lock);
        pending.push_back (std::async (std::launch::async, std::move (function)));

        while (pending.back().wait_for (pollInterval) != std::future_status::ready)
            checkAborted();

        auto finished = std::move (pending.back());
        pending.pop_back();
        return finished.get();
    }

    /** Waits until every task left behind by an aborted call has finished. */
    void waitForPendingCalls()
    {
        const std::lock_guard<std::mutex> guard (lock);
        pending.clear();   // a future of std::async waits for its task when destroyed
    }

private:
    static constexpr std::chrono::microseconds pollInterval { 5 };

    static void checkAborted()
    {
        auto* caller = EventLoopCaller::getInstance();

        if (caller == nullptr)
            throw EventLoopCaller::Exception (EventLoopCaller::abortedMessage);

        caller->checkAborted();
    }

    std::mutex lock;
    std::list<std::future<T>> pending;
};
