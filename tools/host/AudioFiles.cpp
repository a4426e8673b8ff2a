/*
 * Reads a whole audio file into a float buffer and writes a buffer as 24-bit WAV. Both functions
 * return false on failure with a message naming the file in error, and leave error untouched on
 * success. A failed read may already have resized the buffer.
 */
#include "host/AudioFiles.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace kestrin::host
{
bool readAudioFile (const juce::File& file, juce::AudioBuffer<float>& signal, double& sampleRate,
                    juce::String& error)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
    {
        error = "cannot read audio from " + file.getFullPathName();
        return false;
    }

    // The length is checked before the cast to int below, which could not hold a larger sample
    // count.
    if (reader->numChannels < 1 || reader->lengthInSamples > std::numeric_limits<int>::max())
    {
        error = "unsupported channel count or length in " + file.getFullPathName();
        return false;
    }

    signal.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);

    if (! reader->read (&signal, 0, signal.getNumSamples(), 0, true, true))
    {
        error = "reading " + file.getFullPathName() + " failed";
        return false;
    }

    sampleRate = reader->sampleRate;
    return true;
}

bool writeWav24 (const juce::File& file, const juce::AudioBuffer<float>& signal, double sampleRate,
                 juce::String& error)
{
    // An output stream on an existing file appends to it, so the old file is removed first.
    file.deleteFile();
    auto stream = file.createOutputStream();

    if (stream == nullptr)
    {
        error = "cannot write to " + file.getFullPathName();
        return false;
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int) signal.getNumChannels(), 24, {}, 0));

    // On this path the stream still belongs to the unique_ptr, which closes it on return.
    if (writer == nullptr)
    {
        error = "cannot create a 24-bit WAV writer for " + file.getFullPathName();
        return false;
    }

    stream.release(); // the writer owns the stream from here on

    if (! writer->writeFromAudioSampleBuffer (signal, 0, signal.getNumSamples()))
    {
        error = "writing " + file.getFullPathName() + " failed";
        return false;
    }

    return true;
}
}
