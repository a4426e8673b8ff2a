// The simulation view's asynchronous events and the library-ready step; the update check
// with its connectivity test and follow-up dialogs is the views' shared UpdateCheckNotices.

#include "editor/SimulationInterface.h"

#include "editor/KestrinEditor.h"
#include "editor/KestrinMixerEditor.h"
#include "foundation/EventMessage.h"
#include "processor/KestrinProcess.h"

// Messages of another type fail the cast and are ignored, as are event types without a case. For a
// changed cabinet only a pending mark is set, so several changes in a row merge into one refresh.
void SimulationInterface::handleAsyncEvent (const juce::Message& message)
{
    auto* event = dynamic_cast<const EventMessage*> (&message);

    if (event == nullptr)
        return;

    switch (event->type)
    {
        case EventMessage::cabinetLibraryRead: onLibraryReady(); break;
        case EventMessage::filterRunFinished: mCabinetPanel->refreshCabinetMenus(); break;
        case EventMessage::connectivityAnswered: mUpdateNotices.connectionChecked (event->value); break;
        case EventMessage::currentCabinetChanged: mCabinetPanel->setCabinetRefreshPending (true); break;
        case EventMessage::lineCountChanged: onInstanceCountChanged(); break;
        case EventMessage::updateFinished: mUpdateNotices.updateCheckFinished(); break;
        default: break;
    }
}

void SimulationInterface::onInstanceCountChanged()
{
    mMixer->setLineCount (mProcessor->getNumInstances());
}

// Changes to a line that is not the current one are ignored, because the cabinet panel needs
// refreshing only for the current instance.
void SimulationInterface::impulseUpdated (int line)
{
    if (line == mProcessor->getCurrentInstance())
        mCabinetPanel->setCabinetRefreshPending (true);
}

//==============================================================================
void SimulationInterface::onLibraryReady()
{
    mLibraryShown = true;
    // Without a library thread the result is 0, which takes the early return below.
    const auto result = mProcessor->mCabinetListThread != nullptr ? mProcessor->mCabinetListThread->getResult() : 0;

    if (result != 13 && result != 50)
        return;

    // The panel is filled while its visibility is still untouched and shown last, so it does not
    // appear with old contents.
    mCabinetPanel->updateCurrentCabinet();
    mCabinetPanel->updateCabinetDisplay();
    mCabinetPanel->buildCabinetMenu();
    mCabinetPanel->setVisible (true);

    // Comes only after an accepted result, because the automatic check looks into the library's
    // list to decide whether to ask for cabinets.
    mUpdateNotices.libraryRead();
    repaint();
}
