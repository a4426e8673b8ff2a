// The Quillet view's update check and its notices: the connectivity answers of "Check for
// updates", a whole check against a loopback update server, the update thread's results and
// a result that waits for the dialog slot.

#include "QuilletTestSupport.h"

#include "editor/CheckInternetWindow.h"
#include "editor/DownloadMissingCabWindow.h"
#include "editor/FinalWindow.h"
#include "editor/UpdateCheckTestSupport.h"
#include "editor/UpdateDialogComponent.h"
#include "editor/UpdateServiceFixture.h"
#include "foundation/EventMessage.h"
#include "gui/AboutWindow.h"
#include "library/ConnectThread.h"
#include "support/ComponentSearch.h"

#include <gtest/gtest.h>

using namespace kestrin::test;

namespace
{
// The choice that makes runMainMenuChoice start the user's check; the same call with 1 opens the
// about window.
constexpr int checkForUpdates = 4;

// Calls the handler directly instead of posting the event, so its effects are in place when this
// returns and a test can check them on the next line. Events without an answer, such as
// updateFinished, go with the default -1.
void send (QuilletEditor& editor, int type, int value = -1)
{
    editor.handleAsyncEvent (EventMessage (type, value));
}

// JUCE delivers the end of a modal state through the message queue, so the pending messages are
// dispatched before the caller looks at the result. A null dialog fails the assertion, which
// leaves this helper only; the calling test goes on.
void finish (juce::Component* dialog, int result)
{
    ASSERT_NE (dialog, nullptr);
    dialog->exitModalState (result);
    dispatchPendingMessages();
}

// Both conditions count: a component can be visible without blocking the others, and
// isCurrentlyModal() by default accepts only the foremost modal component, so a dialog beneath
// another one does not pass.
bool isShownModal (const juce::Component* c)
{
    return c != nullptr && c->isVisible() && c->isCurrentlyModal();
}
}

TEST (QuilletNotices, WithoutAConnectionTheUsersCheckShowsItsDialogAndClosesThePanel)
{
    struct Case
    {
        int answer;
        const char* text;
    };

    for (const auto& c : { Case { ConnectThread::noInternetConnection, "No Internet connection found" },
                           Case { ConnectThread::serverUnreachable,
                                  "The Marbelle website is not available now.\nPlease try later or contact support at support@" } })
    {
        SCOPED_TRACE (c.answer);
        // Declared before the harness, so the fake is in place while the view is built and, as
        // locals are destroyed in reverse order, outlives it.
        ScopedFakeConnectivityTest connectivity;
        QuilletHarness view;
        auto& editor = *view.editor;
        auto& panel = *editor.mUpdatePanel;

        // An answer nobody asked for shows nothing.
        send (editor, EventMessage::connectivityAnswered, c.answer);
        EXPECT_EQ (editor.mCurrentWindow, nullptr);

        editor.runMainMenuChoice (checkForUpdates);
        EXPECT_EQ (connectivity.starts, 1);
        EXPECT_TRUE (isShownModal (&panel));
        EXPECT_TRUE (labelText (panel).contains ("Contacting Internet server..."));

        send (editor, EventMessage::connectivityAnswered, c.answer);
        EXPECT_FALSE (panel.isVisible());
        EXPECT_FALSE (panel.isCurrentlyModal());
        auto* dialog = editor.mCurrentWindow.get();
        ASSERT_TRUE (isShownModal (dialog));
        EXPECT_TRUE (labelText (*dialog).contains (c.text));

        // The two answers lead to different dialogs: one is recognised by its class, the other by
        // its component name.
        if (c.answer == ConnectThread::noInternetConnection)
            EXPECT_NE (dynamic_cast<CheckInternetWindow*> (dialog), nullptr);
        else
            EXPECT_EQ (dialog->getName(), "Connection Error Window");

        // The check has ended: a late second answer adds nothing, and closing the dialog leaves no
        // result behind.
        send (editor, EventMessage::connectivityAnswered, c.answer);
        EXPECT_EQ (editor.mCurrentWindow.get(), dialog);
        finish (dialog, 0);
        EXPECT_FALSE (dialog->isVisible());
        EXPECT_FALSE (panel.isVisible());
    }
}

/** The process-wide update thread against the fixture's loopback server, which offers 4.5. */
class QuilletUpdateCheck : public UpdateServiceFixture
{
protected:
    // The update thread is a singleton and the alert flag a global, so both are put back here;
    // otherwise a result or an alert from an earlier test would count in this one.
    void SetUp() override
    {
        UpdateServiceFixture::SetUp();
        DownloadUpdateThread::getInstance().reset();
        offerUpdate ("/installer.bin", "installer");
        gbUpdateAlertShown = false;
    }

    // The order matters: the thread is stopped before its reset, so a check still running cannot
    // leave a new result behind, and the base class tears down last, when that thread has ended.
    void TearDown() override
    {
        goOffline();
        DownloadUpdateThread::getInstance().stop();
        DownloadUpdateThread::getInstance().reset();
        gbUpdateAlertShown = false;
        UpdateServiceFixture::TearDown();
    }

    /** The processor sets the plug-in's own version and wrapper type; the server's answers are
        for the VST3 of 4.4.4. */
    static void useFixtureVersion()
    {
        // Call this after the harness is built, because the processor would overwrite these
        // values. With 4.4.4 set, the offered 4.5 is the newer version and a check finds an
        // update.
        DownloadUpdateThread::getInstance().setWrapperType (juce::AudioProcessor::wrapperType_VST3);
        giVersionMajor = 4;
        giVersionMinor = 4;
        giVersionRevision = 4;
    }

    /** The connectivity test stays online once it has reached a server; a test against a
        closed port takes that back, so later tests start offline. */
    static void goOffline()
    {
        auto& connection = ConnectThread::getInstance();
        // A test still running could change the online state after it is read below, so it has to
        // end first.
        connection.waitForThreadToExit (5000);

        if (! connection.isOnline())
            return;

        // The closed address holds only until this function returns. The wait below therefore has
        // to see the test answered and its thread ended, or the test could run on with the
        // restored address.
        const ScopedEnvironment closed { storeServerVariable,
                                         ("http://127.0.0.1:" + juce::String (LoopbackHttpServer::closedPort()) + "/").toRawUTF8() };
        connection.startTest();
        dispatchMessagesUntil ([&] { return connection.getState() == ConnectThread::answered && ! connection.isThreadRunning(); });
        dispatchPendingMessages();
    }

    /** Waits until the update thread is idle and its end has reached the views. */
    static void settle()
    {
        ASSERT_TRUE (dispatchMessagesUntil ([] { return ! DownloadUpdateThread::getInstance().isThreadRunning(); }));
        dispatchPendingMessages();
    }

    int softwareChecks() const
    {
        // Counts over the server's whole life, including checks that the opening of a view
        // started. Tests take the count beforehand and compare the difference.
        int count = 0;

        for (const auto& line : server.requestLines())
            if (line.contains ("format=marbelle-suite"))
                ++count;

        return count;
    }
};

// Runs the whole path twice: menu choice, connectivity test, update thread, offer in the panel.
// The alert flag is still set from the first pass during the second, so this also shows that it
// does not suppress an offer the user asked for.
TEST_F (QuilletUpdateCheck, TheUsersCheckAsksTheServerOnceAndASecondCheckOffersTheUpdateAgain)
{
    gbStartupConnectivityTestRun = true;
    QuilletHarness view;
    useFixtureVersion();
    auto& editor = *view.editor;
    auto& panel = *editor.mUpdatePanel;
    auto& updates = DownloadUpdateThread::getInstance();
    settle();
    // Taken after settle(), so a check that began with the view's opening is already counted: the
    // first pass must give before + 1, the second before + 2.
    const auto before = softwareChecks();

    for (int check = 1; check <= 2; ++check)
    {
        SCOPED_TRACE (check);
        editor.runMainMenuChoice (checkForUpdates);
        EXPECT_TRUE (labelText (panel).contains ("Contacting Internet server..."));

        // The connectivity test reaches the loopback server; the processor hands its answer and
        // then the update thread's end to the view as events 3 and 8.
        ASSERT_TRUE (dispatchMessagesUntil ([&] { return labelText (panel).contains ("update is available"); }));
        // The thread has to be idle before the stray answer is sent; otherwise the check below
        // could not tell a newly started run from the end of this one.
        ASSERT_TRUE (dispatchMessagesUntil ([&] { return ! updates.isThreadRunning(); }));

        // A second answer that no check awaits starts nothing.
        send (editor, EventMessage::connectivityAnswered, ConnectThread::serverAnswered);
        EXPECT_FALSE (updates.isThreadRunning());
        dispatchPendingMessages();
        EXPECT_EQ (softwareChecks(), before + check);
        EXPECT_TRUE (labelText (panel).contains ("Kestrin Velmora 4.5"));
        EXPECT_TRUE (isShownModal (&panel));
        EXPECT_TRUE (gbUpdateAlertShown.load());

        auto* later = findComponentNamed (panel, "Plugin Later");
        ASSERT_NE (later, nullptr);
        // triggerClick() only posts the click, so the panel closes while the messages are
        // dispatched below.
        dynamic_cast<juce::Button&> (*later).triggerClick();
        ASSERT_TRUE (dispatchMessagesUntil ([&] { return ! panel.isVisible(); }));
        EXPECT_FALSE (panel.isCurrentlyModal());
    }
}

TEST_F (QuilletUpdateCheck, OnceOnlineTheLibraryReadStartsTheAutomaticCheck)
{
    gbStartupConnectivityTestRun = true;
    QuilletHarness view;
    useFixtureVersion();
    auto& editor = *view.editor;
    auto& panel = *editor.mUpdatePanel;
    auto& connection = ConnectThread::getInstance();
    // The view's own library read has to be over first, as its event could otherwise arrive later
    // and add a request to the count.
    ASSERT_TRUE (dispatchMessagesUntil ([&] { return editor.mUpdateNotices.isLibraryRead(); }));
    view.processor->setUpdateAlerts (true);

    connection.waitForThreadToExit (5000);
    connection.startTest();
    ASSERT_TRUE (dispatchMessagesUntil ([&] { return connection.getState() == ConnectThread::answered
                                                     && ! connection.isThreadRunning(); }));
    ASSERT_TRUE (connection.isOnline());

    // Whatever the view's opening started has ended; the next check counts from here.
    settle();
    // An offer may already be showing by now. The panel and the alert flag are cleared so that
    // what appears next comes from the event sent below.
    panel.exitModalState (0);
    panel.setVisible (false);
    gbUpdateAlertShown = false;
    const auto before = softwareChecks();

    send (editor, EventMessage::cabinetLibraryRead);
    // The text alone would not do, since a hidden panel can still hold the labels of an earlier
    // offer.
    ASSERT_TRUE (dispatchMessagesUntil ([&] { return panel.isVisible() && labelText (panel).contains ("update is available"); }));
    EXPECT_EQ (softwareChecks(), before + 1);
    EXPECT_TRUE (isShownModal (&panel));
}

TEST (QuilletNotices, TheUpdateThreadsResultShowsTheOfferTheMissingCabinetsOrNoUpdate)
{
    enum Shown
    {
        nothing,
        offer,
        missingCabinets,
        noUpdate
    };

    struct Case
    {
        int status, missing;
        bool usersCheck;
        Shown shown;
    };

    // An update comes before missing cabinets: the downloaded row has 2 missing and still shows
    // the offer. Without an update, 2 missing cabinets open their window; with none missing, the
    // user's check says so and an automatic one stays silent.
    for (const auto& c : { Case { UpdateInfo::available, 0, false, offer }, Case { UpdateInfo::downloaded, 2, true, offer },
                           Case { UpdateInfo::noneFound, 2, true, missingCabinets },
                           Case { UpdateInfo::noneFound, 0, true, noUpdate }, Case { UpdateInfo::noneFound, 0, false, nothing } })
    {
        SCOPED_TRACE (juce::String (c.status) + " " + juce::String (c.missing) + " " + juce::String ((int) c.usersCheck));
        QuilletHarness view;
        auto& editor = *view.editor;
        auto& panel = *editor.mUpdatePanel;
        ScopedUpdateResult result (c.status, c.missing);
        // Set directly instead of through the menu, which would open the panel; its visibility
        // below then depends on the event alone.
        editor.mUpdateNotices.mUserUpdateCheck = c.usersCheck;

        send (editor, EventMessage::updateFinished);
        EXPECT_FALSE (editor.mUpdateNotices.isResultPending());
        EXPECT_FALSE (editor.mUpdateNotices.mUserUpdateCheck);
        EXPECT_EQ (panel.isVisible(), c.shown == offer || c.shown == noUpdate);
        // The search is case-sensitive: " update " matches the offer but not "No Update
        // Available".
        EXPECT_EQ (labelText (panel).contains (" update "), c.shown == offer);
        EXPECT_EQ (labelText (panel).contains ("No Update Available"), c.shown == noUpdate);
        // The third row expects false after the second has set the flag, so each pass relies on
        // starting with it cleared.
        EXPECT_EQ (gbUpdateAlertShown.load(), c.shown == offer);

        auto* window = dynamic_cast<DownloadMissingCabWindow*> (editor.mCurrentWindow.get());
        ASSERT_EQ (window != nullptr, c.shown == missingCabinets);

        if (window == nullptr)
            continue;

        EXPECT_TRUE (isShownModal (window));
        EXPECT_TRUE (gbMissingCabinetsShown.load());

        // Once per process; its downloads installed, the result window follows.
        finish (window, DownloadMissingCabWindow::resultInstalled);
        EXPECT_NE (dynamic_cast<FinalWindow*> (editor.mCurrentWindow.get()), nullptr);
        EXPECT_TRUE (isShownModal (editor.mCurrentWindow.get()));
        finish (editor.mCurrentWindow.get(), 0);
        // The same result with its 2 missing cabinets arrives again, now with the user's request
        // already cleared, and must not open a second window.
        send (editor, EventMessage::updateFinished);
        EXPECT_EQ (dynamic_cast<DownloadMissingCabWindow*> (editor.mCurrentWindow.get()), nullptr);
    }
}

TEST (QuilletNotices, AResultArrivingWhileAWarningOrAnotherDialogShowsIsShownAfterIt)
{
    for (const bool warning : { true, false })
    {
        SCOPED_TRACE (warning ? "warning" : "about");
        QuilletHarness view;
        auto& editor = *view.editor;
        auto& panel = *editor.mUpdatePanel;
        ScopedUpdateResult offer (UpdateInfo::available);

        // A cabinet file that does not exist raises a warning, which the timer shows; the about
        // window opens from the menu. Either one occupies the dialog slot.
        if (warning)
            view.processor->loadInstanceCabinet (0, "/nowhere/first.wav", false);
        else
            editor.runMainMenuChoice (1);

        view.tick (3);
        auto* dialog = editor.mCurrentWindow.get();
        ASSERT_TRUE (isShownModal (dialog));
        EXPECT_EQ (dynamic_cast<AboutWindow*> (dialog) == nullptr, warning);

        // The result is kept as pending, with neither the panel nor the alert flag touched, until
        // a tick finds the slot free.
        send (editor, EventMessage::updateFinished);
        view.tick (3);
        EXPECT_FALSE (panel.isVisible());
        EXPECT_FALSE (gbUpdateAlertShown.load());
        EXPECT_TRUE (editor.mUpdateNotices.isResultPending());

        finish (dialog, 0);
        view.tick (3);
        EXPECT_TRUE (isShownModal (&panel));
        EXPECT_TRUE (gbUpdateAlertShown.load());
        EXPECT_FALSE (editor.mUpdateNotices.isResultPending());
        EXPECT_EQ (view.processor->getFirstCabinetWarning().kind, 0);
    }
}

TEST (QuilletNotices, ClosingTheViewWithANoticeOpenOrAResultWaitingLeavesNothingBehind)
{
    enum Open
    {
        connectionDialog,
        missingCabinets,
        waitingResult
    };

    for (const auto open : { connectionDialog, missingCabinets, waitingResult })
    {
        SCOPED_TRACE ((int) open);
        ScopedFakeConnectivityTest connectivity;
        // Becomes null when the component is deleted, so after the inner block it tells whether
        // the notice went with the view.
        juce::Component::SafePointer<juce::Component> notice;
        {
            QuilletHarness view;
            auto& editor = *view.editor;
            ScopedUpdateResult result (UpdateInfo::noneFound, open == missingCabinets ? 1 : 0);

            if (open == connectionDialog)
            {
                editor.runMainMenuChoice (checkForUpdates);
                send (editor, EventMessage::connectivityAnswered, ConnectThread::noInternetConnection);
            }
            else if (open == missingCabinets)
            {
                send (editor, EventMessage::updateFinished);
            }
            else
            {
                view.processor->loadInstanceCabinet (0, "/nowhere/first.wav", false);
                view.tick (3);
                // Without the user's request, a result with no update and no missing cabinets
                // shows nothing; with it, there is a message that has to wait behind the warning.
                editor.mUpdateNotices.mUserUpdateCheck = true;
                send (editor, EventMessage::updateFinished);
                ASSERT_TRUE (editor.mUpdateNotices.isResultPending());
            }

            notice = editor.mCurrentWindow.get();
            ASSERT_TRUE (isShownModal (notice));
        }

        // Messages queued while the view was open are delivered now that it is gone; none may
        // bring a notice back or leave a modal state.
        dispatchPendingMessages();
        EXPECT_EQ (notice, nullptr);
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    }
}

TEST (QuilletNotices, AWarningThatADialogReplacedShowsAgainOnceTheSlotIsFree)
{
    ScopedFakeConnectivityTest connectivity;
    QuilletHarness view;
    auto& editor = *view.editor;

    // The user's check waits for its answer while a cabinet warning arrives.
    editor.runMainMenuChoice (checkForUpdates);
    view.processor->loadInstanceCabinet (0, "/nowhere/first.wav", false);
    view.tick (3);
    ASSERT_EQ (editor.mCurrentWindow != nullptr ? editor.mCurrentWindow->getName() : juce::String(), "Warning");

    // The answer's dialog takes the slot; the warning is still to be read.
    send (editor, EventMessage::connectivityAnswered, ConnectThread::noInternetConnection);
    ASSERT_NE (dynamic_cast<CheckInternetWindow*> (editor.mCurrentWindow.get()), nullptr);
    finish (editor.mCurrentWindow.get(), 0);

    // The replaced warning was never closed by the user, so the processor still holds it and the
    // timer shows it again. Its kind returns to 0 once this second showing is closed.
    view.tick (3);
    auto* warning = editor.mCurrentWindow.get();
    ASSERT_NE (warning, nullptr);
    EXPECT_EQ (warning->getName(), "Warning");
    EXPECT_TRUE (isShownModal (warning));
    finish (warning, 0);
    EXPECT_EQ (view.processor->getFirstCabinetWarning().kind, 0);
}
