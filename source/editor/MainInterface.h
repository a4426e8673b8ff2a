#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class KestrinProcess;

/** The editor the host knows: an empty shell that shows one view of the
    processor at a time and switches views when the processor tells it to. */
class MainInterface : public juce::AudioProcessorEditor
{
public:
    explicit MainInterface (KestrinProcess& owner);
    ~MainInterface() override;

    /** Replaces the current view: 0 the simulation view, 1 the Quillet view. */
    void setView (int view);

    void paint (juce::Graphics&) override {}
    void resized() override {}

private:
    void deleteChildren();

    KestrinProcess* mProcessor;
    juce::AudioProcessorEditor* mCurrentView = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainInterface)
};
