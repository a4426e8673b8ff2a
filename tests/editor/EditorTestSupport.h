#pragma once

#include "editor/KestrinMixerEditor.h"
#include "editor/MainInterface.h"
#include "editor/SimulationInterface.h"
#include "support/ComponentSearch.h"
#include "support/HostRecorder.h"
#include "support/MessagePump.h"
#include "processor/KestrinProcess.h"
#include "support/TestEnvironment.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace kestrin::test
{
/** A processor that also accepts a mono output, as a host may ask of the editor. */
class MonoOutputProcess : public KestrinProcess
{
public:
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override
    {
        return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::mono()
            || KestrinProcess::isBusesLayoutSupported (layouts);
    }
};

/** A processor in the simulation mode with the given GUI size and line count, its editor
    shell in a real window and the view that the processor's timer puts into it. */
class EditorHarness
{
public:
    explicit EditorHarness (int sizeIndex = 0, int lines = 2, int outputChannels = 2)
    {
        removePluginSettings();
        setenv ("KESTRIN_GUI_SIZE", juce::String (sizeIndex).toRawUTF8(), 1);
        if (outputChannels == 1)
        {
            processor = std::make_unique<MonoOutputProcess>();
            processor->setPlayConfigDetails (2, 1, 48000.0, 512);
        }
        else
            processor = std::make_unique<KestrinProcess>();

        unsetenv ("KESTRIN_GUI_SIZE");

        processor->setQuilletMode (false, false);
        processor->setNumInstances (lines, false);
        processor->addListener (&host);

        // Off the screen, so that it covers no other test's window on a shared display.
        window.setBounds (offScreenX, 0, 1990, 1020);
        window.addToDesktop (0);
        window.setVisible (true);
        dispatchMessagesUntil ([this] { return window.isShowing(); });
        openEditor();
    }

    ~EditorHarness()
    {
        processor->removeListener (&host);
        closeEditor();
        window.removeFromDesktop();
        processor.reset();

        // The next processor of this test process starts from the defaults again.
        removePluginSettings();
    }

    void openEditor()
    {
        shell = dynamic_cast<MainInterface*> (processor->createEditor());
        window.addAndMakeVisible (shell);
        dispatchMessagesUntil ([this] { return shell->getCurrentView() != nullptr; });
    }

    void closeEditor()
    {
        delete shell;
        shell = nullptr;
    }

    SimulationInterface& view() const { return *dynamic_cast<SimulationInterface*> (shell->getCurrentView()); }
    KestrinMixerEditor& mixer() const { return *view().getMixer(); }

    template <typename T = juce::Component>
    T& find (const juce::String& name) const
    {
        auto* found = dynamic_cast<T*> (findComponentNamed (window, name));
        if (found == nullptr)
            throw std::runtime_error (("no component " + name).toStdString());
        return *found;
    }

    bool exists (const juce::String& name) const { return findComponentNamed (window, name) != nullptr; }

    float value (int index) const { return processor->getParameter (index); }

    /** Clicks the centre of a component through the window's peer, as the X server's events
        arrive: the pointer moves there, the button goes down and up. */
    void click (const juce::String& name, juce::ModifierKeys keys = {})
    {
        auto& target = find (name);
        const auto p = window.getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
        const auto pressed = keys.withFlags (juce::ModifierKeys::leftButtonModifier);

        for (const auto& mods : { keys, pressed, keys })
        {
            juce::ModifierKeys::currentModifiers = mods;
            window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, mods,
                                                juce::MouseInputSource::defaultPressure,
                                                juce::MouseInputSource::defaultOrientation, eventTime += 20);
            dispatchPendingMessages();
        }

        eventTime += 1000;
        juce::ModifierKeys::currentModifiers = {};
    }

    static constexpr int offScreenX = 5000;

    std::unique_ptr<KestrinProcess> processor;
    juce::Component window;
    MainInterface* shell = nullptr;
    HostRecorder host;

private:
    juce::int64 eventTime = juce::Time::currentTimeMillis();
};

inline int hostIndex (int line, int row)
{
    return numLineRows * line + row;
}
}
