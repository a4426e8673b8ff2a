// The simulation view's asynchronous events, the library-ready step and the update check
// with its connectivity test and follow-up dialogs.

#include "editor/SimulationInterface.h"

#include "editor/CheckInternetWindow.h"
#include "editor/DownloadMissingCabWindow.h"
#include "editor/KestrinEditor.h"
#include "editor/KestrinMixerEditor.h"
#include "editor/UpdateDialogComponent.h"
#include "foundation/EventMessage.h"
#include "foundation/SharedGlobals.h"
#include "gui/MarbelleMessageWindow.h"
#include "gui/WebPages.h"
#include "library/ConnectThread.h"
#include "library/DownloadUpdateThread.h"
#include "processor/KestrinProcess.h"

namespace
{
std::function<void()>& connectivityTestStarter()
{
    static std::function<void()> starter;
    return starter;
}
}

void SimulationInterface::setConnectivityTestStarter (std::function<void()> starter)
{
    connectivityTestStarter() = std::move (starter);
}

void SimulationInterface::startConnectivityTest()
{
    if (auto& starter = connectivityTestStarter())
        starter();
    else
        ConnectThread::getInstance().startTest();
}

void SimulationInterface::handleAsyncEvent (const juce::Message& message)
{
    auto* event = dynamic_cast<const EventMessage*> (&message);

    if (event == nullptr)
        return;

    switch (event->type)
    {
        case EventMessage::cabinetLibraryRead: onLibraryReady(); break;
        case EventMessage::filterRunFinished: mCabinetPanel->refreshCabinetMenus(); break;
        case EventMessage::connectivityAnswered: onConnectivityAnswer (event->value); break;
        case EventMessage::currentCabinetChanged: mCabinetPanel->setCabinetRefreshPending (true); break;
        case EventMessage::lineCountChanged: onInstanceCountChanged(); break;
        case EventMessage::updateFinished: onUpdateCheckFinished(); break;
        default: break;
    }
}

void SimulationInterface::onInstanceCountChanged()
{
    mMixer->setLineCount (mProcessor->getNumInstances());
}

void SimulationInterface::impulseUpdated (int line)
{
    if (line == mProcessor->getCurrentInstance())
        mCabinetPanel->setCabinetRefreshPending (true);
}

//==============================================================================
void SimulationInterface::onLibraryReady()
{
    mLibraryShown = true;
    const auto result = mProcessor->mCabinetListThread != nullptr ? mProcessor->mCabinetListThread->getResult() : 0;

    if (result != 13 && result != 50)
        return;

    mCabinetPanel->updateCurrentCabinet();
    mCabinetPanel->updateCabinetDisplay();
    mCabinetPanel->buildCabinetMenu();
    mCabinetPanel->setVisible (true);

    auto& connection = ConnectThread::getInstance();

    if (connection.isOnline())
        startAutomaticUpdateCheck();
    else if (mProcessor->getUpdateAlerts() && ! gbStartupConnectivityTestRun.exchange (true)
             && connection.getState() != ConnectThread::testing)
        // Whether the computer is online is learnt once per process; a reachable answer
        // (event 3) then starts the automatic check.
        startConnectivityTest();

    repaint();
}

void SimulationInterface::startAutomaticUpdateCheck()
{
    auto& updates = DownloadUpdateThread::getInstance();

    if (mProcessor->getUpdateAlerts())
        updates.requestSoftwareUpdateCheck();

    if (mProcessor->mCabinetListThread != nullptr && ! mProcessor->mCabinetListThread->getLibrary().isEmpty())
        updates.requestCabinetUpdateCheck();

    updates.startIfIdle();
}

void SimulationInterface::onConnectivityAnswer (int answer)
{
    if (answer == ConnectThread::serverAnswered)
    {
        if (mUpdateCheckRequested)
        {
            mUpdateCheckRequested = false;

            if (mConnectionPurpose == 0)
            {
                auto& updates = DownloadUpdateThread::getInstance();
                updates.requestSoftwareUpdateCheck();
                updates.requestCabinetUpdateCheck();
                hideCurrentWindow();
                mUserUpdateCheck = true;
                gbUpdateAlertShown = false;
                updates.startIfIdle();
            }
        }
        else if (mLibraryShown && isLibraryRead())
        {
            startAutomaticUpdateCheck();
        }

        return;
    }

    if (mConnectionPurpose != 0 || (answer != ConnectThread::noInternetConnection && answer != ConnectThread::serverUnreachable))
        return;

    mConnectionPurpose = -1;
    mUpdateCheckRequested = false;
    mUpdateDialog->exitModalState (0);
    mUpdateDialog->setVisible (false);

    if (answer == ConnectThread::noInternetConnection)
    {
        showModalWindow (std::make_unique<CheckInternetWindow> (1), 6);
        return;
    }

    showModalWindow (std::make_unique<MarbelleMessageWindow> (
                         "Connection Error Window", "Internet Connection Error",
                         "The Marbelle website is not available now.\nPlease try later or contact support at "
                             + WebPages::supportAddress(),
                         "Close", juce::Justification::centred),
                     7);
}

void SimulationInterface::onUpdateCheckFinished()
{
    if (mProcessor->getFirstCabinetWarning().kind != 0 || mWarningShown)
    {
        mUpdateResultPending = true;
        return;
    }

    mUpdateResultPending = false;
    auto& updates = DownloadUpdateThread::getInstance();
    const auto status = updates.mPluginUpdate.status;

    if ((status == UpdateInfo::available || status == UpdateInfo::downloaded) && ! isDialogVisible() && ! gbUpdateAlertShown)
    {
        gbUpdateAlertShown = true;
        mUpdateDialog->showUpdateAvailable();
        mUserUpdateCheck = false;
    }
    else if (! updates.mCabUpdateList.isEmpty() && ! isDialogVisible() && ! gbMissingCabinetsShown
             && juce::Component::getCurrentlyModalComponent() == nullptr)
    {
        gbMissingCabinetsShown = true;
        mUpdateDialog->setVisible (false);
        showModalWindow (std::make_unique<DownloadMissingCabWindow> (updates, mProcessor->mCabinetListThread), 9);
        mUserUpdateCheck = false;
    }
    else if (mUserUpdateCheck)
    {
        mUpdateDialog->showNoUpdateAvailable();
        mUserUpdateCheck = false;
    }
}

void SimulationInterface::showPendingUpdateResult()
{
    if (mUpdateResultPending && ! mWarningShown && ! isDialogVisible() && mProcessor->getFirstCabinetWarning().kind == 0)
        onUpdateCheckFinished();
}
