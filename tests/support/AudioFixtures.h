#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace kestrin::test
{
/** Writes a short 24-bit mono WAV file holding one impulse, creating its folder. */
inline void writeImpulseWav (const juce::File& file, double sampleRate = 48000.0)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), sampleRate, 1, 24, {}, 0));
    juce::AudioBuffer<float> samples (1, 256);
    samples.clear();
    samples.setSample (0, 3, 0.8f);
    writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());
}
}
