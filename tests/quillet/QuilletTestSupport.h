#pragma once

#include "library/FilterThread.h"
#include "processor/KestrinProcess.h"
#include "quillet/QuilletEditor.h"
#include "support/HostRecorder.h"
#include "support/MessagePump.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace kestrin::test
{
/** A processor at a GUI size with its editor shell on the desktop showing the Quillet view.
    The shell is the processor's own; once its view switch has run, the harness uses the
    Quillet view the shell made, or puts one of its own into the shell. */
class QuilletHarness
{
public:
    /** Off screen unless asked, so the view never takes the shared display's pointer or keys. */
    explicit QuilletHarness (int sizeIndex = 2, bool linked = false, bool onScreen = false)
    {
        setenv ("KESTRIN_GUI_SIZE", juce::String (sizeIndex).toRawUTF8(), 1);
        processor = std::make_unique<KestrinProcess>();
        unsetenv ("KESTRIN_GUI_SIZE");
        // A test before this one in the process may have left the simulation mode in the settings.
        processor->setQuilletMode (true, false);
        processor->setPairLinked (0, linked);

        shell = processor->createEditorIfNeeded();
        shell->setTopLeftPosition (onScreen ? 0 : -6000, onScreen ? 0 : -6000);
        shell->setWantsKeyboardFocus (false);
        shell->addToDesktop (0);
        shell->setVisible (true);

        // The processor switches the shell's view on its first timer tick.
        auto* marker = new juce::Component();
        juce::Component::SafePointer<juce::Component> watch (marker);
        shell->addChildComponent (marker);
        dispatchMessagesUntil ([&] { return watch == nullptr || findViewIn (*shell) != nullptr; }, 5000);

        if (watch != nullptr)
        {
            shell->removeChildComponent (marker);
            delete marker;
        }

        editor = findViewIn (*shell);

        if (editor == nullptr)
        {
            ownEditor = std::make_unique<QuilletEditor> (*processor);
            editor = ownEditor.get();
            shell->addAndMakeVisible (*editor);
            editor->setEditorScale (editor->mfScale);
        }

        processor->addListener (&host);
        dispatchMessagesUntil ([this] { return shell->isShowing(); });
        dispatchPendingMessages();

        // The tests step the view's timer themselves.
        editor->stopTimer();
        editor->mTickCount = 0;
    }

    ~QuilletHarness()
    {
        processor->removeListener (&host);
        ownEditor.reset();
        shell->removeFromDesktop();
        delete shell;
    }

    template <typename ComponentType = juce::Component>
    ComponentType& find (const juce::String& name)
    {
        auto found = findAll (name);
        jassert (! found.empty());
        return *dynamic_cast<ComponentType*> (found.front());
    }

    std::vector<juce::Component*> findAll (const juce::String& name)
    {
        std::vector<juce::Component*> found;
        collect (*editor, name, found);
        return found;
    }

    /** One or more ticks of the view's 50 ms timer. */
    void tick (int count = 1)
    {
        for (int i = 0; i < count; ++i)
            editor->timerCallback();
    }

    float value (int index) { return processor->getParameter (index); }

    std::unique_ptr<KestrinProcess> processor;
    juce::AudioProcessorEditor* shell = nullptr;
    QuilletEditor* editor = nullptr;
    HostRecorder host;

private:
    static QuilletEditor* findViewIn (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
            if (auto* view = dynamic_cast<QuilletEditor*> (child))
                return view;

        return nullptr;
    }

    std::unique_ptr<QuilletEditor> ownEditor;

    static void collect (juce::Component& parent, const juce::String& name, std::vector<juce::Component*>& found)
    {
        for (auto* child : parent.getChildren())
        {
            if (child->getName() == name)
                found.push_back (child);

            collect (*child, name, found);
        }
    }
};

/** Lets the processor's filter passes run out and their events reach the view. */
inline void settleFilter (KestrinProcess& processor)
{
    auto& filter = processor.getFilterThread();

    for (int round = 0; round < 3; ++round)
    {
        dispatchMessagesUntil ([&] { return ! filter.isFiltering(); }, 5000);
        dispatchMessagesUntil ([&] { return filter.isFiltering(); }, 20);
    }

    dispatchMessagesUntil ([&] { return ! filter.isFiltering(); }, 5000);
    dispatchPendingMessages();
}

/** The one built-in cabinet whose description holds the word "ceramic". */
inline const juce::String ceramicCabinet ("Marbelle 4x12 Closed");

/** Searches for "ceramic" with strip A playing the cabinet the search leaves out and strip B
    the one it keeps. */
inline void searchLeavingStripAOut (QuilletHarness& view)
{
    auto& e = *view.editor;
    const auto keptIndex = e.combinedCabinetEntry (0).name == ceramicCabinet ? 0 : 1;
    e.selectCabinetIndex (0, 1 - keptIndex);
    e.selectCabinetIndex (1, keptIndex);
    e.mSearchField->setText ("ceramic", true);
    settleFilter (*view.processor);
}

/** Empties the search field and lets the filter run out. */
inline void clearSearch (QuilletHarness& view)
{
    view.editor->mSearchField->setText ({}, true);
    settleFilter (*view.processor);
}
}
