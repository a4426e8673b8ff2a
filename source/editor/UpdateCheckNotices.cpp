/*
 * Runs an update check in stages: a connectivity test, then the update thread, then at most one
 * dialog for the result. A check begins with the user or once the library is read, and
 * connectionChecked decides from the pending marks whether an answer belongs to this view. A
 * finished result is kept in mResultPending until showPendingResult finds the dialog slot free, so
 * that method has to be called again while a result waits. The connectivity starter, the start-up
 * mark and the gb flags are shared by all views of the process.
 */
#include "editor/UpdateCheckNotices.h"

#include "editor/CheckInternetWindow.h"
#include "editor/DownloadMissingCabWindow.h"
#include "editor/FinalWindow.h"
#include "editor/UpdateDialogComponent.h"
#include "foundation/SharedGlobals.h"
#include "gui/MarbelleMessageWindow.h"
#include "gui/WebPages.h"
#include "library/ConnectThread.h"
#include "library/DownloadUpdateThread.h"
#include "processor/KestrinProcess.h"

#include <utility>

namespace
{
// A static inside the function is built on first use, so the starter is ready however early it is
// set or asked for.
std::function<void()>& connectivityTestStarter()
{
    static std::function<void()> starter;
    return starter;
}

// The answer of the process's start-up test is awaited: it is the one answer that no
// view asked for and that still starts the automatic check.
bool startupAnswerAwaited = false;
}

// Dropping the start-up mark keeps an answer still due from the earlier starter from being taken
// for the start-up answer.
void UpdateCheckNotices::setConnectivityTestStarter (std::function<void()> starter)
{
    connectivityTestStarter() = std::move (starter);
    startupAnswerAwaited = false;
}

void UpdateCheckNotices::startConnectivityTest()
{
    if (auto& starter = connectivityTestStarter())
        starter();
    else
        ConnectThread::getInstance().startTest();
}

//==============================================================================
void UpdateCheckNotices::startUserCheck()
{
    // Purpose and pending mark are set before the test starts, so that even a quick answer is
    // recognised as belonging to this view's check.
    mConnectionPurpose = 0;
    mConnectionCheckPending = true;
    startConnectivityTest();
    mView.getUpdatePanel()->showContactingServer();
}

void UpdateCheckNotices::libraryRead()
{
    auto& connection = ConnectThread::getInstance();

    // A known connection needs no test. Otherwise the alerts setting is tested before the
    // exchange: with alerts off the flag stays false, and the process's single start-up test is
    // still available to a later call.
    if (connection.isOnline())
        startAutomaticCheck();
    else if (mProcessor.getUpdateAlerts() && ! gbStartupConnectivityTestRun.exchange (true)
             && connection.getState() != ConnectThread::testing)
    {
        // Whether the computer is online is learnt once per process; a reachable answer
        // (event 3) then starts the automatic check.
        startupAnswerAwaited = true;
        startConnectivityTest();
    }
}

void UpdateCheckNotices::startAutomaticCheck()
{
    auto& updates = DownloadUpdateThread::getInstance();

    if (mProcessor.getUpdateAlerts())
        updates.requestSoftwareUpdateCheck();

    // The cabinet check does not depend on the alerts setting, only on a library list that has
    // entries.
    if (mProcessor.mCabinetListThread != nullptr && ! mProcessor.mCabinetListThread->getLibrary().isEmpty())
        updates.requestCabinetUpdateCheck();

    // The wishes may also stem from an earlier request, so the flags are read rather than assumed;
    // with neither set the thread is not started.
    if (updates.wantSoftwareUpdateCheck || updates.wantCabinetUpdateCheck)
        updates.startIfIdle();
}

bool UpdateCheckNotices::isLibraryRead() const
{
    const auto& library = mProcessor.mCabinetListThread;
    return library != nullptr && library->getState() == 2 && (library->getResult() == 13 || library->getResult() == 50);
}

void UpdateCheckNotices::connectionChecked (int answer)
{
    // Taken and cleared whatever the answer is, so a failed start-up test also uses it up and a
    // later answer cannot start the automatic check in its name.
    const auto startupAnswer = std::exchange (startupAnswerAwaited, false);

    if (answer == ConnectThread::serverAnswered)
    {
        if (mConnectionCheckPending)
        {
            mConnectionCheckPending = false;

            if (std::exchange (mConnectionPurpose, -1) == 0)
            {
                auto& updates = DownloadUpdateThread::getInstance();
                updates.requestSoftwareUpdateCheck();
                updates.requestCabinetUpdateCheck();

                // A dialog still waiting for its answer (a cabinet warning the timer
                // showed meanwhile) stays: hidden, it would block the view unseen.
                if (auto* window = mView.getCurrentWindow(); window != nullptr && ! window->isCurrentlyModal (false))
                    window->setVisible (false);

                // Set before the thread starts, so that its result is already known to be the
                // user's. Clearing gbUpdateAlertShown lets an offer shown earlier in this process
                // appear again, since the user asked for it.
                mUserUpdateCheck = true;
                gbUpdateAlertShown = false;
                updates.startIfIdle();
            }
        }
        else if (startupAnswer && isLibraryRead())
        {
            startAutomaticCheck();
        }

        return;
    }

    // Only the answer to this view's own check counts: a failed test that another view
    // (or the start-up test) ran shows nothing here.
    if (mConnectionPurpose != 0 || ! mConnectionCheckPending
        || (answer != ConnectThread::noInternetConnection && answer != ConnectThread::serverUnreachable))
        return;

    // The user's check ends here: a second answer shows nothing more.
    mConnectionPurpose = -1;
    mConnectionCheckPending = false;
    // The panel is still modal with its contacting message and has to leave before the error
    // dialog takes the slot.
    closeUpdatePanel();

    if (answer == ConnectThread::noInternetConnection)
    {
        mView.showModalWindow (std::make_unique<CheckInternetWindow> (1), noInternetWindow);
        return;
    }

    mView.showModalWindow (std::make_unique<MarbelleMessageWindow> (
                               "Connection Error Window", "Internet Connection Error",
                               "The Marbelle website is not available now.\nPlease try later or contact support at "
                                   + WebPages::supportAddress(),
                               "Close", juce::Justification::centred),
                           connectionErrorWindow);
}

void UpdateCheckNotices::closeUpdatePanel()
{
    auto* panel = mView.getUpdatePanel();
    panel->exitModalState (0);
    panel->setVisible (false);
}

//==============================================================================
void UpdateCheckNotices::updateCheckFinished()
{
    // Marked first and shown second: if the slot is busy, the mark remains and a later call of
    // showPendingResult delivers the result.
    mResultPending = true;
    showPendingResult();
}

bool UpdateCheckNotices::isSlotBusy() const
{
    const auto* window = mView.getCurrentWindow();
    const auto* modal = juce::Component::getCurrentlyModalComponent();
    const auto* panel = mView.getUpdatePanel();

    // The update panel gives way only while it says it contacts the server: an offer, a
    // download and its outcome wait for the user.
    return mProcessor.getFirstCabinetWarning().kind != 0 || mView.isWarningShown()
           || (window != nullptr && window->isVisible())
           || (modal != nullptr && (modal != panel || ! panel->isContactingServer()));
}

void UpdateCheckNotices::showPendingResult()
{
    if (! mResultPending || isSlotBusy())
        return;

    // Cleared only after the slot was found free, and before a dialog opens, so one result is not
    // shown twice.
    mResultPending = false;
    auto& updates = DownloadUpdateThread::getInstance();
    const auto status = updates.mPluginUpdate.status;
    auto* panel = mView.getUpdatePanel();

    // The plug-in offer comes before missing cabinets, and a result opens one of them at most.
    // With an offer already shown, no missing cabinets and no user check, nothing appears at all.
    if ((status == UpdateInfo::available || status == UpdateInfo::downloaded) && ! gbUpdateAlertShown)
    {
        gbUpdateAlertShown = true;
        panel->showUpdateAvailable();
        mUserUpdateCheck = false;
    }
    else if (! updates.mCabUpdateList.isEmpty() && ! gbMissingCabinetsShown)
    {
        gbMissingCabinetsShown = true;
        closeUpdatePanel();
        mView.showModalWindow (std::make_unique<DownloadMissingCabWindow> (updates, mProcessor.mCabinetListThread),
                               missingCabinetsWindow);
        mUserUpdateCheck = false;
    }
    else if (mUserUpdateCheck)
    {
        // Reached only when there was nothing new to show; an automatic check ends silently
        // instead.
        panel->showNoUpdateAvailable();
        mUserUpdateCheck = false;
    }
}

// Reacts to one id and result only. The final window is opened with id 0, so closing it leads to
// no further dialog here.
void UpdateCheckNotices::windowFinished (int windowId, int result)
{
    if (windowId == missingCabinetsWindow && result == DownloadMissingCabWindow::resultInstalled)
        mView.showModalWindow (std::make_unique<FinalWindow> (FinalWindow::cabinetsInstalled, juce::StringArray(),
                                                              mProcessor.mCabinetListThread),
                               0);
}
