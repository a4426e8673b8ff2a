/*
 * Exercises the asynchronous handler, whose posted messages reach listeners through the message
 * loop, and the static synchronous one, which calls them in place. Listeners append each call to a
 * shared Recorder, and the tests compare its list of strings, which shows both who was called and
 * in what order. Asynchronous tests must pump messages with deliver before they read that list.
 * Optional actions let a listener change the registrations in the middle of a delivery.
 */
#include "foundation/AsyncEventHandler.h"
#include "foundation/SyncEventHandler.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using kestrin::test::dispatchMessagesUntil;

namespace
{
/** Records each delivery as "<name>:<type>/<value>" and runs an optional action. */
struct Recorder
{
    std::vector<std::string> calls;

    void record (const std::string& name, int type, int value)
    {
        calls.push_back (name + ":" + std::to_string (type) + "/" + std::to_string (value));
    }
};

class AsyncListener : public AsyncEventHandler::Listener
{
public:
    AsyncListener (std::string listenerName, Recorder& target) : name (std::move (listenerName)), recorder (target) {}

    void handleAsyncEvent (const juce::Message& message) override
    {
        // The cast to a reference throws std::bad_cast for another message type instead of reading
        // fields that are not there.
        const auto& event = dynamic_cast<const EventMessage&> (message);
        recorder.record (name, event.type, event.value);

        // Runs after the recording, so a call counts even if the action removes its own listener.
        if (action)
            action();
    }

    std::function<void()> action;

private:
    std::string name;
    Recorder& recorder;
};

class SyncListener : public SyncEventHandler::Listener
{
public:
    SyncListener (std::string listenerName, Recorder& target) : name (std::move (listenerName)), recorder (target) {}
    // The synchronous list is static and outlives the listener, which must therefore leave it
    // here; otherwise a later callListeners would use a dangling pointer.
    ~SyncListener() override { SyncEventHandler::removeListener (this); }

    void handleSyncEvent() override
    {
        recorder.record (name, 0, 0);

        if (action)
            action();
    }

    std::function<void()> action;

private:
    std::string name;
    Recorder& recorder;
};

using Calls = std::vector<std::string>;

/** A handler with three listeners that record into one list. */
struct Deliveries
{
    void deliver (int count)
    {
        // Waits for at least count calls. A surplus call shows up only if it arrives before the
        // wait ends.
        ASSERT_TRUE (dispatchMessagesUntil ([&] { return static_cast<int> (recorder.calls.size()) >= count; }));
    }

    Recorder recorder;
    AsyncEventHandler handler;
    AsyncListener a { "a", recorder }, b { "b", recorder }, c { "c", recorder };
};

// Deliveries is a base and not the fixture itself, so that the table-driven test below can build a
// fresh set for each case.
class AsyncEventHandlerTest : public testing::Test, protected Deliveries
{
};
}

TEST_F (AsyncEventHandlerTest, MessagesArriveInPostingOrderLastListenerFirst)
{
    handler.addListener (&a);
    handler.addListener (&b);
    handler.postEvent (EventMessage::lineCountChanged, -1);
    handler.postEvent (EventMessage::cabinetLibraryRead, 5);

    deliver (4);
    // The first message reaches both listeners before the second begins. The numbers also pin the
    // event types: lineCountChanged is 7 and cabinetLibraryRead is 1.
    EXPECT_EQ (recorder.calls, (Calls { "b:7/-1", "a:7/-1", "b:1/5", "a:1/5" }));
}

TEST_F (AsyncEventHandlerTest, PostingFromAnotherThreadDeliversOnTheMessageThread)
{
    bool onMessageThread = false;
    a.action = [&] { onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread(); };
    handler.addListener (&a);

    std::thread poster ([this] { handler.postEvent (EventMessage::updateFinished, -1); });
    // The poster has ended before messages are pumped. A delivery made directly on its thread
    // would have left the flag false.
    poster.join();

    deliver (1);
    EXPECT_EQ (recorder.calls, (Calls { "a:8/-1" }));
    EXPECT_TRUE (onMessageThread);
}

TEST (AsyncEventHandlerRemoval, ChangesDuringDeliveryNeverSkipARegisteredListener)
{
    const struct
    {
        const char* what;
        std::function<void (Deliveries&)> arrange;
        Calls expected;
    } cases[] = {
        { "c removes a: the entries above a move down and c is called again",
          [] (Deliveries& d) { d.c.action = [&d] { d.handler.removeListener (&d.a); d.c.action = nullptr; }; },
          { "c:6/-1", "c:6/-1", "b:6/-1" } },
        { "b removes itself: it is not called again and a still is",
          [] (Deliveries& d) { d.b.action = [&d] { d.handler.removeListener (&d.b); }; },
          { "c:6/-1", "b:6/-1", "a:6/-1" } },
        { "c adds a listener: the new one is not called for this message",
          [] (Deliveries& d) { d.handler.removeListener (&d.a); d.c.action = [&d] { d.handler.addListener (&d.a); }; },
          { "c:6/-1", "b:6/-1" } },
    };

    for (const auto& testCase : cases)
    {
        Deliveries d;
        for (auto* listener : { &d.a, &d.b, &d.c })
            d.handler.addListener (listener);

        testCase.arrange (d);
        d.handler.postEvent (EventMessage::currentCabinetChanged, -1);
        d.handler.postEvent (EventMessage::updateFinished, 0);   // marks the end of the first message

        // Waits for one call more than expected, which is the first call of the closing message.
        d.deliver (static_cast<int> (testCase.expected.size()) + 1);
        const auto& calls = d.recorder.calls;
        const auto firstCount = static_cast<std::ptrdiff_t> (testCase.expected.size());
        EXPECT_EQ (Calls (calls.begin(), calls.begin() + firstCount), testCase.expected) << testCase.what;
        // The name is cut off because the listener called first differs: c in the first two cases,
        // but the newly added a in the third.
        EXPECT_EQ (calls[testCase.expected.size()].substr (1), ":8/0") << testCase.what;
    }
}

TEST_F (AsyncEventHandlerTest, ListenersAreKeptOnceAndIndexedSafely)
{
    handler.addListener (&a);
    handler.addListener (&a);
    handler.addListener (nullptr);
    // The repeated and the null registration leave no entry, so b lands at position 1, and
    // positions outside the list give nullptr.
    handler.addListener (&b);

    EXPECT_EQ (handler.getListener (0), &a);
    EXPECT_EQ (handler.getListener (1), &b);
    EXPECT_EQ (handler.getListener (2), nullptr);
    EXPECT_EQ (handler.getListener (-1), nullptr);

    handler.removeListener (&a);
    // c was never registered, so this must leave the list alone, while removing a moves b down to
    // position 0.
    handler.removeListener (&c);
    EXPECT_EQ (handler.getListener (0), &b);
    EXPECT_EQ (handler.getListener (1), nullptr);
}

TEST_F (AsyncEventHandlerTest, MessagesToADestroyedHandlerAreDiscarded)
{
    auto shortLived = std::make_unique<AsyncEventHandler>();
    shortLived->addListener (&a);
    shortLived->postEvent (EventMessage::filterRunFinished, -1);
    // The message is still queued when its handler goes. The one posted below comes later, so once
    // b has been called, a wrongly delivered "a:2/-1" would already stand in the list.
    shortLived.reset();

    handler.addListener (&b);
    handler.postEvent (EventMessage::filterRunFinished, -1);
    deliver (1);
    EXPECT_EQ (recorder.calls, (Calls { "b:2/-1" }));
}

TEST (SyncEventHandler, CallsEveryListenerInPlaceLastFirst)
{
    Recorder recorder;
    SyncListener a ("a", recorder), b ("b", recorder), c ("c", recorder);
    SyncEventHandler::addListener (&a);
    SyncEventHandler::addListener (&b);
    SyncEventHandler::addListener (&b);
    SyncEventHandler::addListener (&c);
    // c leaves during its own call; b and a must still be called in that round, and b only once
    // despite being added twice.
    c.action = [&] { SyncEventHandler::removeListener (&c); };

    SyncEventHandler::callListeners();
    EXPECT_EQ (recorder.calls, (Calls { "c:0/0", "b:0/0", "a:0/0" }));

    recorder.calls.clear();
    SyncEventHandler::callListeners();
    EXPECT_EQ (recorder.calls, (Calls { "b:0/0", "a:0/0" }));
}
