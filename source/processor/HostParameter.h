#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class KestrinProcess;

/** The host's view of one host index of the processor. The value lives in the
    processor; this object only forwards to it. */
class HostParameter : public juce::AudioProcessorParameter
{
public:
    HostParameter (KestrinProcess& owner, int hostIndex);

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override { return {}; }
    int getNumSteps() const override;
    bool isDiscrete() const override;
    juce::String getText (float value, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;
    bool isAutomatable() const override { return true; }
    bool isMetaParameter() const override { return true; }

private:
    KestrinProcess& processor;
    const int index;
};
