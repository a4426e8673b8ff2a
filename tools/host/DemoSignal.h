#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace kestrin::host
{
/** A guitar-like test phrase: plucked strings (Karplus-Strong) in an arpeggio
    and a closing chord, peaking at half of full scale. With two channels the
    strings are spread slightly across the stereo field. */
juce::AudioBuffer<float> makeDemoSignal (double sampleRate, int numChannels, double seconds = 4.0);
}
