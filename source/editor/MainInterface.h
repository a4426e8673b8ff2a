#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class KestrinProcess;

/** The editor the host knows: an empty shell that shows one view of the processor at a
    time and switches views when the processor's view-switch timer tells it to. The host
    cannot resize it: each view gives the shell its own size. */
class MainInterface : public juce::AudioProcessorEditor
{
public:
    explicit MainInterface (KestrinProcess& owner);
    ~MainInterface() override;

    /** Deletes the current view, then shows a new one: 0 the simulation view, 1 the Quillet
        view. Any other value only sizes the shell to the view it shows. */
    void setView (int view);

    juce::AudioProcessorEditor* getCurrentView() const noexcept { return mCurrentView; }

    void paint (juce::Graphics&) override {}
    void resized() override {}

private:
    void deleteChildren();

    KestrinProcess* mProcessor;
    juce::AudioProcessorEditor* mCurrentView = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainInterface)
};
