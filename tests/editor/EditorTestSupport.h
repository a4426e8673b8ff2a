#pragma once

#include "editor/KestrinMixerEditor.h"
#include "editor/MainInterface.h"
#include "editor/SimulationInterface.h"
#include "gui/GuiTestSupport.h"
#include "processor/KestrinProcess.h"
#include "support/TestEnvironment.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace kestrin::test
{
/** What reaches the host from the processor: value changes and gesture ends, per index. */
class HostRecorder : public juce::AudioProcessorListener
{
public:
    enum Kind
    {
        value,
        begin,
        end
    };

    struct Event
    {
        Kind kind;
        int index;
        float normalised;

        bool operator== (const Event& other) const
        {
            return kind == other.kind && index == other.index
                   && (kind != value || std::abs (normalised - other.normalised) < 1.0e-6f);
        }
    };

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float v) override
    {
        events.push_back ({ value, index, v });
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back ({ begin, index, 0.0f });
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back ({ end, index, 0.0f });
    }

    std::vector<Event> events;
};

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
        window = std::make_unique<TestWindow> (1990, 1020);
        openEditor();
    }

    ~EditorHarness()
    {
        processor->removeListener (&host);
        closeEditor();
        window.reset();
        processor.reset();
    }

    void openEditor()
    {
        shell = dynamic_cast<MainInterface*> (processor->createEditor());
        window->content.addAndMakeVisible (shell);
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
        auto* found = dynamic_cast<T*> (window->find (name));
        if (found == nullptr)
            throw std::runtime_error (("no component " + name).toStdString());
        return *found;
    }

    bool exists (const juce::String& name) const { return window->find (name) != nullptr; }

    float value (int index) const { return processor->getParameter (index); }

    /** Clicks the centre of a component through the window's peer. */
    void click (const juce::String& name, juce::ModifierKeys keys = {})
    {
        MouseDriver mouse (*window);
        mouse.click (mouse.centreOf (find (name)), keys);
        juce::ModifierKeys::currentModifiers = {};
    }

    std::unique_ptr<KestrinProcess> processor;
    std::unique_ptr<TestWindow> window;
    MainInterface* shell = nullptr;
    HostRecorder host;
};

inline int hostIndex (int line, int row)
{
    return numLineRows * line + row;
}
}
