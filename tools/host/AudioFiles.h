#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

namespace kestrin::host
{
/** Reads a whole WAV or AIFF file into a buffer. */
bool readAudioFile (const juce::File& file, juce::AudioBuffer<float>& signal, double& sampleRate,
                    juce::String& error);

/** Writes a buffer as a 24-bit WAV file, replacing any existing file. */
bool writeWav24 (const juce::File& file, const juce::AudioBuffer<float>& signal, double sampleRate,
                 juce::String& error);
}
