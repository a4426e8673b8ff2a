/*
 * Swaps the single view by deleting the old child before the new one is built, then takes over the
 * new view's size.
 */
#include "editor/MainInterface.h"

#include "editor/SimulationInterface.h"
#include "foundation/TraceLog.h"
#include "processor/KestrinProcess.h"
#include "quillet/QuilletEditor.h"

MainInterface::MainInterface (KestrinProcess& owner)
    : juce::AudioProcessorEditor (owner), mProcessor (&owner)
{
    traceLog (1, "MainInterface()");

    const auto scale = owner.getGuiScale();
    setSize ((int) (1990.0f * scale), (int) (1020.0f * scale));
}

MainInterface::~MainInterface()
{
    // Told first, while the view still exists.
    mProcessor->editorShellClosed (*this);
    traceLog (1, "~MainInterface()");
    deleteChildren();
}

void MainInterface::deleteChildren()
{
    // Counts down because each removal shifts the later indices; the unique_ptr deletes the child
    // once it is removed.
    for (int i = getNumChildComponents(); --i >= 0;)
    {
        std::unique_ptr<juce::Component> child (getChildComponent (i));
        removeChildComponent (i);
    }

    // It pointed at a child just deleted.
    mCurrentView = nullptr;
}

void MainInterface::setView (int view)
{
    if (view == 0 || view == 1)
    {
        deleteChildren();

        if (view == 0)
            mCurrentView = new SimulationInterface (*mProcessor);
        else
            mCurrentView = new QuilletEditor (*mProcessor);

        addAndMakeVisible (mCurrentView);
    }

    if (mCurrentView != nullptr)
        setSize (mCurrentView->getWidth(), mCurrentView->getHeight());
}
