/*
 * Turns calls on a parameter object into index-based calls on the processor, which must outlive
 * the object because only a reference is held.
 */
#include "processor/HostParameter.h"

#include "processor/KestrinProcess.h"

HostParameter::HostParameter (KestrinProcess& owner, int hostIndex)
    : processor (owner), index (hostIndex)
{
}

float HostParameter::getValue() const
{
    return processor.getHostValue (index);
}

void HostParameter::setValue (float newValue)
{
    processor.setParameterFromHost (index, newValue);
}

float HostParameter::getDefaultValue() const
{
    return processor.getHostDefaultValue (index);
}

juce::String HostParameter::getName (int maximumStringLength) const
{
    // Cuts the name to the length the host asks for; a shorter name passes whole.
    return processor.getHostParameterName (index).substring (0, maximumStringLength);
}

int HostParameter::getNumSteps() const
{
    return KestrinProcess::getParameterStepCount (index);
}

bool HostParameter::isDiscrete() const
{
    // A step count other than JUCE's default marks the index as discrete, so no separate flag is
    // kept.
    return getNumSteps() != juce::AudioProcessor::getDefaultNumParameterSteps();
}

juce::String HostParameter::getText (float value, int maximumStringLength) const
{
    return processor.getParameterTextForValue (index, value).substring (0, maximumStringLength);
}

float HostParameter::getValueForText (const juce::String& text) const
{
    return processor.getParameterValueForText (index, text);
}
