/*
 * Tests how worker threads register, hand calls to the message thread and get stopped. A worker is
 * added to the registry, started, and confirmed by the registry before its job runs; removing it
 * makes its waiting or next checked call throw, which ends the job. The test body itself runs on
 * the message thread, so it must dispatch messages whenever a worker waits for a call there.
 * AsyncCaller needs no dispatching, and stopWorkerThread is tested on a thread that ignores the
 * request to stop.
 */
#include "foundation/AsyncCaller.h"
#include "foundation/EventLoopCaller.h"
#include "foundation/TraceLog.h"
#include "foundation/WorkerThreads.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <thread>

using kestrin::test::dispatchMessagesUntil;
using kestrin::test::dispatchPendingMessages;
using kestrin::test::waitUntil;

namespace
{
EventLoopCaller& registry()
{
    return *EventLoopCaller::getInstance();
}

/** A registered worker that runs one job the way every worker does and keeps
    the message of the exception that ended it. */
class TestWorker : public juce::Thread
{
public:
    explicit TestWorker (std::function<void (TestWorker&)> jobToRun)
        : juce::Thread ("test worker"), job (std::move (jobToRun))
    {
    }

    // Removing the worker first wakes it from a blocked call; otherwise the stop could run into
    // its timeout. Both must happen here, while the job that run() uses still exists.
    ~TestWorker() override
    {
        registry().removeThread (this);
        stopWorkerThread (*this, 10000);
    }

    // Registration has to come first, because run() gives up at once if the registry doesn't know
    // the thread.
    void start()
    {
        registry().addThread (this);
        startThread();
    }

    // Blocks without dispatching messages, so it doesn't suit a worker that still needs a call to
    // run on the message thread. Returns false after ten seconds.
    bool finishes() { return waitForThreadToExit (10000); }

    void run() override
    {
        started = registry().threadStarted (this);

        if (! started)
            return;

        // The registry ends a job by throwing, so the exception is caught here and its text kept
        // for the test.
        try
        {
            job (*this);
        }
        catch (const std::exception& e)
        {
            caught = e.what();
        }

        // Reached after a normal end and after a caught exception, so the registry hears of both.
        registry().threadFinished (this);
    }

    // Atomic because tests poll it while the worker is running.
    std::atomic<bool> started { false };
    std::string caught;   // read after the thread has ended

private:
    std::function<void (TestWorker&)> job;
};

const std::string aborted = EventLoopCaller::abortedMessage;
const std::string killed = EventLoopCaller::killedMessage;
}

TEST (ThreadRegistry, UnregisteredThreadsAreAbortedWithoutRunningTheCall)
{
    std::string callMessage, checkMessage;
    bool ran = false;

    // A plain std::thread that was not added to the registry.
    std::thread stranger ([&]
    {
        try { registry().callOnMessageThread ([&] { ran = true; }); }
        catch (const EventLoopCaller::Exception& e) { callMessage = e.what(); }

        try { registry().checkAborted(); }
        catch (const EventLoopCaller::Exception& e) { checkMessage = e.what(); }
    });
    stranger.join();
    // Gives a call that was posted by mistake the chance to run before `ran` is checked.
    dispatchPendingMessages();

    EXPECT_EQ (callMessage, aborted);
    EXPECT_EQ (checkMessage, aborted);
    EXPECT_FALSE (ran);
}

TEST (ThreadRegistry, CallRunsOnTheMessageThreadAndReturns)
{
    std::atomic<bool> onMessageThread { false }, returned { false };
    TestWorker worker ([&] (TestWorker&)
    {
        registry().callOnMessageThread ([&] { onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread(); });
        returned = true;
        registry().checkAborted();
    });
    worker.start();

    // Waiting with finishes() would block the message thread, and the worker's call could then not
    // run.
    ASSERT_TRUE (dispatchMessagesUntil ([&] { return ! worker.isThreadRunning(); }));
    EXPECT_TRUE (onMessageThread);
    EXPECT_TRUE (returned);
    EXPECT_EQ (worker.caught, "");
}

TEST (ThreadRegistry, KillWhileWaitingWakesTheWorkerAndDropsTheCall)
{
    std::atomic<bool> ran { false };
    TestWorker worker ([&] (TestWorker&) { registry().callOnMessageThread ([&] { ran = true; }); });
    worker.start();

    // No message is dispatched meanwhile, as with no message loop at all.
    ASSERT_TRUE (waitUntil ([&] { return registry().hasPendingCall (&worker); }));
    // The worker is blocked in its call at this moment; removal has to wake it without help from
    // the message thread.
    registry().removeThread (&worker);

    ASSERT_TRUE (worker.finishes());
    // A worker killed during the wait gets the killed message, while one that finds out at a later
    // check gets the aborted message.
    EXPECT_EQ (worker.caught, killed);
    // Dispatching now shows that the dropped call doesn't run late.
    dispatchPendingMessages();
    EXPECT_FALSE (ran);
}

TEST (ThreadRegistry, KillDuringTheCallLetsItReturnAndTheNextCheckThrows)
{
    std::atomic<bool> returned { false };
    TestWorker worker ([&] (TestWorker& self)
    {
        // The worker is removed from inside its own call. As the call has already begun, it
        // completes and returns normally, and the removal shows at the next check.
        registry().callOnMessageThread ([&] { registry().removeThread (&self); });
        returned = true;
        registry().checkAborted();
    });
    worker.start();

    ASSERT_TRUE (dispatchMessagesUntil ([&] { return ! worker.isThreadRunning(); }));
    EXPECT_TRUE (returned);
    EXPECT_EQ (worker.caught, aborted);
}

TEST (ThreadRegistry, ExceptionOnTheMessageThreadReachesTheWaitingWorker)
{
    TestWorker worker ([] (TestWorker&) { registry().callOnMessageThread ([] { throw std::runtime_error ("broken call"); }); });
    worker.start();

    // The exception belongs to the worker, so it must not escape from the message loop on this
    // thread.
    ASSERT_NO_THROW (ASSERT_TRUE (dispatchMessagesUntil ([&] { return ! worker.isThreadRunning(); })));
    EXPECT_EQ (worker.caught, "broken call");
    EXPECT_TRUE (getTraceLogText().contains ("Exception in a call on the message thread: broken call\n"));
}

TEST (ThreadRegistry, OnlyRegisteredWorkersStartAndAddingAgainKeepsTheThread)
{
    TestWorker stray ([] (TestWorker&) {});
    stray.startThread();   // never added
    ASSERT_TRUE (stray.finishes());
    EXPECT_FALSE (stray.started);

    std::promise<void> go;
    // Shared because the job is stored in a std::function, which needs a copyable callable, and a
    // plain future can't be copied.
    auto goSignal = go.get_future().share();
    TestWorker worker ([goSignal] (TestWorker&)
    {
        goSignal.wait();
        registry().checkAborted();
    });
    worker.start();
    ASSERT_TRUE (waitUntil ([&] { return worker.started.load(); }));

    // The worker is held at the signal while it is added a second time. If that reset its entry,
    // checkAborted would throw after the release.
    registry().addThread (&worker);
    go.set_value();

    ASSERT_TRUE (worker.finishes());
    EXPECT_EQ (worker.caught, "");
}

TEST (ThreadRegistry, AsyncCallerReturnsResultsAndRethrows)
{
    AsyncCaller<int> caller;
    std::atomic<int> result { 0 };
    TestWorker worker ([&] (TestWorker&)
    {
        result = caller.call ([] { return 42; });
        // The exception leaves the job through call(), so its text ends up in `caught`.
        caller.call ([]() -> int { throw std::runtime_error ("scan failed"); });
    });
    worker.start();

    ASSERT_TRUE (worker.finishes());
    EXPECT_EQ (result, 42);
    EXPECT_EQ (worker.caught, "scan failed");
}

TEST (ThreadRegistry, KillAbortsAWorkerBlockedInAnAsyncCall)
{
    // Declared before the worker so that it is destroyed after it, since the job refers to it.
    AsyncCaller<int> caller;
    std::promise<void> release;
    auto releaseSignal = release.get_future().share();
    std::atomic<bool> callStarted { false }, callReturned { false };

    TestWorker worker ([&] (TestWorker&)
    {
        caller.call ([&, releaseSignal]
        {
            callStarted = true;
            releaseSignal.wait();
            callReturned = true;
            return 1;
        });
    });
    worker.start();
    ASSERT_TRUE (waitUntil ([&] { return callStarted.load(); }));

    registry().removeThread (&worker);
    const auto workerEnded = worker.finishes();
    // Read before the release: false proves that the worker ended while the callable was still
    // blocked.
    const auto returnedBeforeRelease = callReturned.load();
    release.set_value();

    ASSERT_TRUE (workerEnded);
    EXPECT_FALSE (returnedBeforeRelease);
    EXPECT_EQ (worker.caught, aborted);

    // The callable outlives the worker's wait and still writes to locals of this test, so it must
    // finish before they go away.
    caller.waitForPendingCalls();
    EXPECT_TRUE (callReturned);
}

TEST (ThreadRegistry, StopWaitsForASlowWorkerInsteadOfKillingIt)
{
    // Waits for its signal without checking whether it was asked to exit, so a stop with a short
    // timeout has to fail.
    class SlowWorker : public juce::Thread
    {
    public:
        SlowWorker (const juce::String& name, std::shared_future<void> releaseSignal) : juce::Thread (name), release (releaseSignal) {}
        void run() override
        {
            release.wait();
            ranToEnd = true;
        }

        std::shared_future<void> release;
        std::atomic<bool> ranToEnd { false };
    };

    std::promise<void> release;
    // The ticks make the name unique, so an older message in the log can't release the worker
    // early.
    const auto name = "slow worker " + juce::String (juce::Time::getHighResolutionTicks());
    SlowWorker worker (name, release.get_future().share());
    worker.startThread();

    std::thread releaser ([&]
    {
        // The log line shows that the timeout has passed. The release follows even if the line
        // doesn't appear, which keeps the test from hanging.
        waitUntil ([&] { return getTraceLogText().contains ("Killed thread: " + name + "\n"); });
        release.set_value();
    });

    // Returns false for the missed 1 ms timeout, but not before the thread has really ended.
    const auto stoppedInTime = stopWorkerThread (worker, 1);
    releaser.join();

    EXPECT_FALSE (stoppedInTime);
    EXPECT_TRUE (worker.ranToEnd);
    EXPECT_FALSE (worker.isThreadRunning());
}
