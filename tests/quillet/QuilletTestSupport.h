#pragma once

#include "processor/KestrinProcess.h"
#include "quillet/QuilletEditor.h"
#include "support/MessagePump.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace kestrin::test
{
/** What reaches the host from the processor: values written and gestures, per index. */
struct HostRecorder : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        values[index].push_back (value);
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begins[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ends[index]; }

    void clear()
    {
        values.clear();
        begins.clear();
        ends.clear();
    }

    std::map<int, std::vector<float>> values;
    std::map<int, int> begins, ends;
};

/** A processor at a GUI size and its Quillet view inside a plain shell on the desktop. */
class QuilletHarness
{
public:
    explicit QuilletHarness (int sizeIndex = 2, bool linked = false)
    {
        setenv ("KESTRIN_GUI_SIZE", juce::String (sizeIndex).toRawUTF8(), 1);
        processor = std::make_unique<KestrinProcess>();
        unsetenv ("KESTRIN_GUI_SIZE");
        processor->setPairLinked (0, linked);
        shell.setOpaque (true);
        shell.setSize (100, 100);
        shell.addToDesktop (0);
        shell.setVisible (true);
        editor = std::make_unique<QuilletEditor> (*processor);
        shell.addAndMakeVisible (*editor);
        editor->setEditorScale (editor->mfScale);
        processor->addListener (&host);
        dispatchMessagesUntil ([this] { return shell.isShowing(); });
        dispatchPendingMessages();
    }

    ~QuilletHarness()
    {
        processor->removeListener (&host);
        editor.reset();
        shell.removeFromDesktop();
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

    void tick (int count = 1)
    {
        for (int i = 0; i < count; ++i)
            editor->timerCallback();
    }

    float value (int index) { return processor->getParameter (index); }

    struct Shell : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    } shell;

    std::unique_ptr<KestrinProcess> processor;
    std::unique_ptr<QuilletEditor> editor;
    HostRecorder host;

private:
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
}
