/*
 * Runs the process-wide connectivity worker against a local server and checks the dialog and the
 * listeners that wait for its answer. The environment variable for the store's address points the
 * worker at that server, so it has to be set before a test starts and stay so until the worker has
 * ended. Two listeners help: one holds the worker inside its call, which gives a test time to
 * delete or remove something meanwhile, and one only counts.
 */
#include "editor/CheckInternetWindow.h"

#include "foundation/ScopedEnvironment.h"
#include "gui/DialogTestSupport.h"
#include "library/LoopbackHttpServer.h"
#include "library/StoreServers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>

using namespace kestrin::test;

namespace
{
/** Runs the process-wide connectivity test against a server of the test's own. */
class ConnectivityTest : public testing::Test
{
protected:
    void SetUp() override { server.answer ("/", LoopbackHttpServer::text ("<store/>")); }

    // The server and the variable are destroyed after this, so the worker has to be finished
    // first.
    void TearDown() override { ConnectThread::getInstance().waitForThreadToExit (5000); }

    // The worker is a single shared object, so a run left over from earlier must end before a new
    // one begins.
    void startTest()
    {
        ConnectThread::getInstance().waitForThreadToExit (5000);
        ConnectThread::getInstance().startTest();
    }

    // Has to stay declared before the variable below, whose value is taken from the server's
    // address.
    LoopbackHttpServer server;
    ScopedEnvironment storeServer { storeServerVariable, server.base().toRawUTF8() };
};

/** A listener that holds the worker inside its call until released (or 3 s have passed). */
class HoldingListener : public ConnectThread::Listener
{
public:
    // Runs on the worker's thread. Waiting gives up the lock, so the test can still call
    // hasEntered and release. If 3 seconds pass without a release, the worker goes on and
    // releasedInTime stays false.
    void connectionResult() override
    {
        std::unique_lock<std::mutex> guard (lock);
        entered = true;
        ++calls;
        changed.notify_all();
        releasedInTime = changed.wait_for (guard, std::chrono::seconds (3), [this] { return released; });
    }

    void release()
    {
        const std::lock_guard<std::mutex> guard (lock);
        released = true;
        changed.notify_all();
    }

    bool hasEntered()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return entered;
    }

    std::mutex lock;
    std::condition_variable changed;
    bool entered = false, released = false, releasedInTime = false;
    int calls = 0;
};

class CountingListener : public ConnectThread::Listener
{
public:
    void connectionResult() override { ++calls; }
    // Atomic because the worker's thread counts while the test's thread reads.
    std::atomic<int> calls { 0 };
};
}

TEST_F (ConnectivityTest, TheNoConnectionDialogShowsItsTextsAndCloseGivesZero)
{
    DialogHarness harness;
    auto& dialog = harness.show (std::make_unique<CheckInternetWindow> (1));
    EXPECT_EQ (dialog.getName(), "Check Internet Settings");
    EXPECT_EQ (dynamic_cast<juce::Label*> (harness.window.find ("Title"))->getText(), "No Internet connection found");
    EXPECT_EQ (dynamic_cast<juce::Label*> (harness.window.find ("No Internet label"))->getText(),
               "This operation requires that your computer has an active Internet connection.\n"
               "If this computer is connected to the Internet, please check your Internet settings and make sure your DAW is "
               "not blocked by a firewall.");
    captureForReview (dialog, "connection");
    harness.click ("Close");
    EXPECT_EQ (harness.waitForResult(), 0);
    EXPECT_FALSE (dialog.isVisible());
}

TEST_F (ConnectivityTest, TheAnswerFromTheWorkerClosesTheDialogWithMinusOne)
{
    DialogHarness harness;
    auto& dialog = harness.show (std::make_unique<CheckInternetWindow> (1));
    startTest();

    EXPECT_EQ (harness.waitForResult (8000), -1);
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_EQ (ConnectThread::getInstance().getState(), ConnectThread::answered);
    EXPECT_EQ (ConnectThread::getInstance().getAnswer(), ConnectThread::serverAnswered);
    EXPECT_TRUE (ConnectThread::getInstance().isOnline());
}

TEST_F (ConnectivityTest, AServerThatCannotBeReachedIsNotOnline)
{
    // Replaces the fixture's address for this test with a local port on which nothing listens, so
    // the connection fails without leaving the machine.
    ScopedEnvironment closed { storeServerVariable,
                               ("http://127.0.0.1:" + juce::String (LoopbackHttpServer::closedPort()) + "/").toRawUTF8() };
    startTest();
    // Waits for the thread to end as well as for the answer, since the replaced address goes away
    // with this scope.
    ASSERT_TRUE (dispatchMessagesUntil ([] { return ConnectThread::getInstance().getState() == ConnectThread::answered
                                                    && ! ConnectThread::getInstance().isThreadRunning(); }));
    EXPECT_NE (ConnectThread::getInstance().getAnswer(), ConnectThread::serverAnswered);
    EXPECT_FALSE (ConnectThread::getInstance().isOnline());
}

TEST_F (ConnectivityTest, DestroyingTheDialogWhileTheWorkerReportsNeitherWaitsNorTouchesIt)
{
    HoldingListener holder;
    auto harness = std::make_unique<DialogHarness>();
    auto& dialog = harness->show (std::make_unique<CheckInternetWindow> (1));
    ConnectThread::addListener (&holder);    // called first: the worker is held inside the calls
    startTest();
    ASSERT_TRUE (dispatchMessagesUntil ([&] { return holder.hasEntered(); }, 8000));

    // Kept separately because the harness is gone by the time the result is checked.
    const auto results = harness->results;
    const auto before = juce::Time::getMillisecondCounter();
    delete &dialog;                          // as a view's window slot deletes it, while the worker reports
    const auto took = juce::Time::getMillisecondCounter() - before;
    holder.release();
    ConnectThread::getInstance().waitForThreadToExit (5000);
    // Delivers whatever the worker posted during its calls; a message that still pointed at the
    // deleted dialog would do its harm here, within the test.
    dispatchPendingMessages();
    ConnectThread::removeListener (&holder);
    harness.reset();

    // The worker is held for up to 3 seconds, so a destructor that waited for it would take about
    // that long and miss this limit.
    EXPECT_LT (took, 1000u);
    // Proves that the worker was still held while the dialog was deleted; otherwise the test would
    // have shown nothing.
    EXPECT_TRUE (holder.releasedInTime);
    EXPECT_EQ (*results, std::optional<int> (-1)) << "a dialog destroyed while modal ends with -1";
}

TEST_F (ConnectivityTest, EveryListenerIsCalledOnceAndOneRemovedDuringTheCallsIsNot)
{
    CountingListener removedMeanwhile, kept;
    HoldingListener holder;
    ConnectThread::addListener (&removedMeanwhile);
    ConnectThread::addListener (&kept);
    ConnectThread::addListener (&holder);    // called first: the worker is held inside its call
    startTest();
    ASSERT_TRUE (dispatchMessagesUntil ([&] { return holder.hasEntered(); }, 8000));

    // The worker is inside the holder's call at this moment and has yet to reach this listener, so
    // the removal must take effect in a round that has already begun.
    ConnectThread::removeListener (&removedMeanwhile);
    holder.release();
    ConnectThread::getInstance().waitForThreadToExit (5000);
    ConnectThread::removeListener (&kept);
    ConnectThread::removeListener (&holder);

    EXPECT_EQ (holder.calls, 1);
    EXPECT_EQ (kept.calls.load(), 1);
    EXPECT_EQ (removedMeanwhile.calls.load(), 0);
}
