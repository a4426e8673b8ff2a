#include "processor/KestrinProcess.h"

KestrinProcess::KestrinProcess()
    : juce::AudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                             .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

KestrinProcess::~KestrinProcess() = default;

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KestrinProcess();
}
