// The simulation view's events, its cabinet warnings and the update check's answers, with
// the view's timer stepped by the test.

#include "EditorTestSupport.h"
#include "UpdateCheckTestSupport.h"

#include "editor/CheckInternetWindow.h"
#include "editor/DownloadMissingCabWindow.h"
#include "editor/UpdateDialogComponent.h"
#include "foundation/EventMessage.h"
#include "foundation/SharedGlobals.h"
#include "gui/AboutWindow.h"
#include "gui/KestPopupMenuWindow.h"
#include "gui/KestrinViewport.h"
#include "gui/MarbelleMessageWindow.h"
#include "library/ConnectThread.h"
#include "library/DownloadUpdateThread.h"

#include <gtest/gtest.h>

using namespace kestrin::test;

namespace
{
// Calls the timer's callback directly and runs no messages in between, so whatever a tick posts
// waits until the test next dispatches.
void tick (SimulationInterface& view, int ticks = 3)
{
    for (int i = 0; i < ticks; ++i)
        view.timerCallback();
}

// JUCE delivers a modal result through the message loop, so the dispatch is what lets the dialog's
// callbacks run. On a null dialog the assertion leaves only this helper; the calling test goes on
// with a failure recorded.
void finish (juce::Component* dialog, int result)
{
    ASSERT_NE (dialog, nullptr);
    dialog->exitModalState (result);
    dispatchPendingMessages();
}

// Visibility is part of the check because a closed warning can remain the view's current window
// while hidden.
bool showsWarningAbout (SimulationInterface& view, const char* name)
{
    auto* window = view.getCurrentWindow();
    return window != nullptr && window->getName() == "Warning" && window->isVisible() && labelText (*window).contains (name);
}

// Hands the event straight to this view's handler, so its effects are there on return and no
// worker thread has to produce it.
void send (SimulationInterface& view, int type, int value)
{
    view.handleAsyncEvent (EventMessage (type, value));
}

// Looks at the top level of the menu only. An id that is not there dismisses nothing, and the last
// wait then times out without a failure. A menu that never opens is a fatal failure, which a
// caller sees at once only through ASSERT_NO_FATAL_FAILURE.
void chooseMainMenuItem (EditorHarness& editor, int itemId)
{
    editor.click ("Infos Button");
    ASSERT_TRUE (dispatchMessagesUntil ([] { return ! KestPopupMenu::Window::getActiveWindows().isEmpty(); }, 2000));
    auto* menu = KestPopupMenu::Window::getActiveWindows().getFirst();
    for (int i = 0; i < menu->getNumItemComponents(); ++i)
        if (menu->getItemComponent (i)->getItem().itemID == itemId)
            menu->dismissMenu (&menu->getItemComponent (i)->getItem());
    dispatchMessagesUntil ([] { return KestPopupMenu::Window::getActiveWindows().isEmpty(); }, 2000);
}
}

TEST (SimulationEvents, WarningsQueuedBehindAnOpenWindowComeOneAtATimeAfterIt)
{
    EditorHarness editor;
    auto& view = editor.view();
    // The open About window is what holds the queue back; the two cabinets are loaded only after
    // it shows.
    ASSERT_TRUE (view.showWindow (9));
    auto* about = view.getCurrentWindow();
    // Neither path exists, so each load queues one warning, in the order of the calls.
    editor.processor->loadInstanceCabinet (0, "/nowhere/first.wav", false);
    editor.processor->loadInstanceCabinet (1, "/nowhere/second.wav", false);

    tick (view);
    EXPECT_EQ (view.getCurrentWindow(), about);
    EXPECT_FALSE (view.isWarningShown());

    finish (about, 0);
    tick (view);
    ASSERT_TRUE (showsWarningAbout (view, "first.wav"));
    EXPECT_TRUE (labelText (*view.getCurrentWindow())
                     .contains ("The \"/nowhere/first.wav\" user impulse file cannot be found on your computer."));
    auto* first = view.getCurrentWindow();
    // Further ticks must not move on to the second warning while the first is still open.
    tick (view);
    EXPECT_EQ (view.getCurrentWindow(), first);

    finish (first, 0);
    tick (view);
    ASSERT_TRUE (showsWarningAbout (view, "second.wav"));
    finish (view.getCurrentWindow(), 0);
    tick (view);
    EXPECT_FALSE (view.isWarningShown());
    // The closed window is still the current one, so the end of the queue shows in its visibility
    // and not as a null pointer.
    EXPECT_FALSE (view.getCurrentWindow()->isVisible());
}

TEST (SimulationEvents, AnUpdateOfferArrivingWhileAWarningShowsIsShownAfterIt)
{
    EditorHarness editor;
    auto& view = editor.view();
    // Declared before the offer is sent and alive to the end of the test, so every updateFinished
    // event here finds an update available.
    ScopedUpdateResult offer (UpdateInfo::available);
    editor.processor->loadInstanceCabinet (0, "/nowhere/first.wav", false);
    tick (view);
    ASSERT_TRUE (view.isWarningShown());

    send (view, EventMessage::updateFinished, -1);
    EXPECT_FALSE (view.getUpdatePanel()->isVisible());
    // The flag must stay false while the offer is held back, because once set it stops the offer
    // from being shown, as the end of this test checks.
    EXPECT_FALSE (gbUpdateAlertShown.load());

    finish (view.getCurrentWindow(), 0);
    tick (view);
    EXPECT_TRUE (view.getUpdatePanel()->isVisible());
    EXPECT_TRUE (gbUpdateAlertShown.load());

    // Offered once per check.
    view.getUpdatePanel()->setVisible (false);
    send (view, EventMessage::updateFinished, -1);
    tick (view);
    EXPECT_FALSE (view.getUpdatePanel()->isVisible());
}

TEST (SimulationEvents, MissingCabinetsWaitWhileTheUpdatePanelAwaitsTheUser)
{
    // Only the contacting text gives way at once; the offer (and the download it leads to)
    // and "No Update Available" keep the panel until the user closes it.
    const struct
    {
        // A pointer to member lets each case put the same panel into its own state before the
        // event arrives.
        void (UpdateDialogComponent::*show)();
        // Null stands for a panel that gives way by itself, and also picks the expectations below;
        // otherwise it names the button that closes the panel.
        const char* closeButton;
    } cases[] = {
        { &UpdateDialogComponent::showContactingServer, nullptr },
        { &UpdateDialogComponent::showUpdateAvailable, "Plugin Later" },
        { &UpdateDialogComponent::showNoUpdateAvailable, "OKButton" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.closeButton != nullptr ? c.closeButton : "contacting");
        ScopedFakeConnectivityTest connectivity;   // no automatic check replaces the result
        EditorHarness editor;
        auto& view = editor.view();
        auto* panel = view.getUpdatePanel();

        // The library read and any update check it starts are over, so none resets the result below.
        for (int settled = 0; settled < 2; ++settled)
        {
            ASSERT_TRUE (dispatchMessagesUntil ([&] {
                const auto library = CblListThread::getInstance();
                return library != nullptr && library->getState() == CblListThread::finished
                       && ! DownloadUpdateThread::getInstance().isThreadRunning();
            }, 10000));
            dispatchPendingMessages();
        }

        // Asks for the current window anew at each call, as the answer changes once the panel
        // closes.
        const auto missingShown = [&] { return dynamic_cast<DownloadMissingCabWindow*> (view.getCurrentWindow()) != nullptr; };
        ScopedUpdateResult result (UpdateInfo::available, 1);
        gbUpdateAlertShown = true;   // this check's offer was made

        (panel->*c.show)();
        send (view, EventMessage::updateFinished, -1);
        tick (view);
        // The two checks are opposites: the cabinets' window takes the place of the contacting
        // text, but waits behind a panel the user has to close.
        EXPECT_EQ (missingShown(), c.closeButton == nullptr);
        EXPECT_EQ (panel->isVisible(), c.closeButton != nullptr);

        if (c.closeButton == nullptr)
            continue;

        EXPECT_TRUE (panel->isCurrentlyModal());
        auto* close = dynamic_cast<juce::Button*> (findComponentNamed (*panel, c.closeButton));
        ASSERT_NE (close, nullptr);
        // JUCE posts the click as a message, so it takes effect in the dispatch that follows, and
        // the ticks after it can then show the waiting window.
        close->triggerClick();
        dispatchPendingMessages();
        tick (view);
        EXPECT_FALSE (panel->isVisible());
        EXPECT_TRUE (missingShown());
    }
}

TEST (SimulationEvents, AnswersZeroAndOneOfAUserCheck)
{
    struct Case
    {
        int answer;
        // Never passed to the view; it only selects which dialog the checks below expect.
        int windowId;
    };

    for (const auto& c : { Case { ConnectThread::noInternetConnection, 6 }, Case { ConnectThread::serverUnreachable, 7 } })
    {
        ScopedFakeConnectivityTest connectivity;
        EditorHarness editor;
        auto& view = editor.view();

        // An answer nobody asked for shows nothing.
        send (view, EventMessage::connectivityAnswered, c.answer);
        EXPECT_EQ (view.getCurrentWindow(), nullptr);

        // From here on the view is waiting for an answer, which is the only difference from the
        // identical event sent above.
        ASSERT_NO_FATAL_FAILURE (chooseMainMenuItem (editor, 4));
        EXPECT_EQ (connectivity.starts, 1);
        EXPECT_TRUE (view.getUpdatePanel()->isVisible());
        EXPECT_TRUE (view.getUpdatePanel()->isCurrentlyModal());

        // The answer has to release the contacting panel's modal state as well as hide it, or the
        // panel would block the dialog that replaces it.
        send (view, EventMessage::connectivityAnswered, c.answer);
        EXPECT_FALSE (view.getUpdatePanel()->isVisible());
        EXPECT_FALSE (view.getUpdatePanel()->isCurrentlyModal());
        auto* dialog = view.getCurrentWindow();
        ASSERT_NE (dialog, nullptr);
        EXPECT_TRUE (dialog->isCurrentlyModal());

        if (c.windowId == 6)
            EXPECT_NE (dynamic_cast<CheckInternetWindow*> (dialog), nullptr);
        else
        {
            EXPECT_EQ (dialog->getName(), "Connection Error Window");
            EXPECT_TRUE (labelText (*dialog).contains ("The Marbelle website is not available now.\nPlease try later or "
                                                       "contact support at support@"));
        }

        // A late second answer adds nothing.
        send (view, EventMessage::connectivityAnswered, c.answer);
        // The first answer ended the user's check, so the repeated one is treated like the unasked
        // one at the start and keeps the same dialog.
        EXPECT_EQ (view.getCurrentWindow(), dialog);
    }
}

TEST (SimulationEvents, AReachableServerRunsTheCheckThatEndsWithAnAnswer)
{
    ScopedFakeConnectivityTest connectivity;
    EditorHarness editor;
    auto& view = editor.view();
    ScopedUpdateResult nothingNew (UpdateInfo::noneFound);
    ASSERT_NO_FATAL_FAILURE (chooseMainMenuItem (editor, 4));

    send (view, EventMessage::connectivityAnswered, ConnectThread::serverAnswered);
    EXPECT_EQ (view.getCurrentWindow(), nullptr);
    // Stops the real check that the answer started and drains its messages, so the finish event
    // below is the one sent by the test.
    DownloadUpdateThread::getInstance().stop();
    dispatchPendingMessages();

    // The user's check always ends with an answer.
    send (view, EventMessage::updateFinished, -1);
    EXPECT_TRUE (view.getUpdatePanel()->isVisible());
    EXPECT_TRUE (labelText (*view.getUpdatePanel()).contains ("No Update Available"));
}

TEST (SimulationEvents, TheStartUpReachabilityTestRunsOnceAndOnlyWithUpdateAlerts)
{
    ScopedFakeConnectivityTest connectivity;
    EditorHarness editor;
    // Lets the first editor come up fully before the loop closes it, so its opening does not mix
    // with the counted ones.
    ASSERT_TRUE (dispatchMessagesUntil ([&] { return editor.find ("Kestrin Editor").isVisible(); }, 10000));

    struct Case
    {
        bool alerts, runBefore;
        int starts;
    };

    // Once per process: a view that finds the test run starts none.
    for (const auto& c : { Case { false, false, 0 }, Case { true, false, 1 }, Case { true, true, 0 } })
    {
        // The alerts setting and the flag are changed while no editor is open, because opening one
        // is what decides whether the test starts.
        editor.closeEditor();
        editor.processor->setUpdateAlerts (c.alerts);
        gbStartupConnectivityTestRun = c.runBefore;
        // The counter runs on through all the cases, so only the difference belongs to this
        // opening.
        const auto before = connectivity.starts;
        editor.openEditor();
        EXPECT_EQ (connectivity.starts - before, c.starts) << c.alerts << c.runBefore;
    }

    // Leaves the process marked as tested, so editors opened by later tests start no reachability
    // test of their own.
    gbStartupConnectivityTestRun = true;
}

TEST (SimulationEvents, AnOddLineCountGivesTheMixerThatManyLines)
{
    EditorHarness editor;
    editor.processor->setNumInstances (7, false);
    dispatchMessagesUntil ([&] { return editor.mixer().getNumLines() == 7; }, 2000);

    EXPECT_EQ (editor.mixer().getNumLines(), 7);
    // Seven lines make 7 / 2 = 3 whole pairs, and the last line stands alone.
    EXPECT_EQ (editor.mixer().getNumPairs(), 3);
    EXPECT_EQ (editor.mixer().getSelectedLine(), 0);
    EXPECT_EQ (editor.processor->getCurrentInstance(), 0);
}

TEST (SimulationEvents, TheMixerSnapsToWholeRows)
{
    EditorHarness editor (2, 20);
    auto& view = editor.view();
    auto& viewport = *view.getMixerViewport();

    struct Case
    {
        int from, to;
    };

    // Rows are 120 high and the nearest one wins, with the middle going down the list: 59 returns
    // to 0, 60 moves on to 120, and 130 falls back to 120. A position already on a row, such as
    // 240, stays.
    for (const auto& c : { Case { 50, 0 }, Case { 59, 0 }, Case { 60, 120 }, Case { 130, 120 }, Case { 240, 240 } })
    {
        viewport.setViewPosition (0, c.from);
        // Makes sure the viewport took the starting position unchanged, or the snap would be
        // tested from another one.
        ASSERT_EQ (viewport.getViewPositionY(), c.from);
        view.timerCallback();
        EXPECT_EQ (viewport.getViewPositionY(), c.to) << "from " << c.from;
    }
}

TEST (SimulationEvents, AWarningShownDuringAUserCheckIsAnsweredAfterIt)
{
    // The first two answers bring up a connection dialog and the third does not, yet the warning
    // has to outlast all three.
    for (const auto answer : { ConnectThread::noInternetConnection, ConnectThread::serverUnreachable,
                               ConnectThread::serverAnswered })
    {
        ScopedFakeConnectivityTest connectivity;
        ScopedUpdateResult nothingNew (UpdateInfo::noneFound);
        EditorHarness editor;
        auto& view = editor.view();
        chooseMainMenuItem (editor, 4);
        ASSERT_TRUE (view.getUpdatePanel()->isCurrentlyModal());

        // The warning comes up over the modal update panel, so the answer arrives with both in
        // play.
        editor.processor->loadInstanceCabinet (0, "/nowhere/first.wav", false);
        tick (view);
        ASSERT_TRUE (showsWarningAbout (view, "first.wav"));
        // Kept to tell whether the answer replaced the window; where a dialog takes over, the
        // pointer is only compared and not used.
        auto* warning = view.getCurrentWindow();

        send (view, EventMessage::connectivityAnswered, answer);

        if (answer == ConnectThread::serverAnswered)
        {
            // The warning still waits for the user: visible and modal, never a hidden blocker.
            EXPECT_TRUE (showsWarningAbout (view, "first.wav")) << answer;
            EXPECT_TRUE (warning->isCurrentlyModal()) << answer;
            DownloadUpdateThread::getInstance().stop();
            dispatchPendingMessages();
        }
        else
        {
            // The connection dialog takes the warning's place at once, and is closed here so that
            // the queue can go on.
            ASSERT_NE (view.getCurrentWindow(), warning);
            finish (view.getCurrentWindow(), 0);
        }

        // The warning the connection dialog replaced comes back; closing it takes it off the queue.
        tick (view);
        ASSERT_TRUE (showsWarningAbout (view, "first.wav")) << answer;
        finish (view.getCurrentWindow(), 0);
        tick (view);
        EXPECT_FALSE (view.isWarningShown()) << answer;
        // Kind 0 means that no warning is left, so the one answered was taken off the queue and
        // not merely hidden.
        EXPECT_EQ (editor.processor->getFirstCabinetWarning().kind, 0) << answer;
    }
}

TEST (SimulationEvents, AFailedAnswerAfterTheUsersCheckEndedShowsNothing)
{
    ScopedFakeConnectivityTest connectivity;
    EditorHarness editor;
    auto& view = editor.view();
    ScopedUpdateResult nothingNew (UpdateInfo::noneFound);
    chooseMainMenuItem (editor, 4);
    // This answer and the finish event below take the user's check through to its end, which is
    // the state the loop starts from.
    send (view, EventMessage::connectivityAnswered, ConnectThread::serverAnswered);
    DownloadUpdateThread::getInstance().stop();
    dispatchPendingMessages();
    send (view, EventMessage::updateFinished, -1);
    ASSERT_TRUE (labelText (*view.getUpdatePanel()).contains ("No Update Available"));

    // Another view's check (or the start-up test) failing later is not this view's answer.
    for (const auto answer : { ConnectThread::noInternetConnection, ConnectThread::serverUnreachable })
    {
        send (view, EventMessage::connectivityAnswered, answer);
        // No dialog may open, and the panel must keep showing the result that the user has not
        // closed yet.
        EXPECT_EQ (view.getCurrentWindow(), nullptr) << answer;
        EXPECT_TRUE (view.getUpdatePanel()->isVisible()) << answer;
    }
}
