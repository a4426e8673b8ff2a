#pragma once

#include "host/PluginHost.h"

namespace kestrin::host
{
/** Runs a whole signal through a loaded plug-in in blocks of its prepared size.
    The input is matched to the plug-in's input (a stereo signal is mixed down
    for a mono input, a mono one doubled for a stereo input). The result is
    stereo, as long as the input and shifted back by the reported latency, so
    it lines up with the input. */
juce::AudioBuffer<float> renderSignal (PluginHost& host, const juce::AudioBuffer<float>& input);

/** The largest absolute sample value over all channels. */
float peakLevel (const juce::AudioBuffer<float>& signal);
}
