#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "dsp/CFIRFilter_Polyphase_gen.h"

#include <array>
#include <memory>

/** The 2:1 conversion between the host rate and the internal rate of the
    processing chain (88.2 or 96 kHz), with one polyphase half-band filter per
    direction and channel.

    At 176.4 and 192 kHz a host block of odd length ends in the middle of a
    sample pair: its last sample is converted down at once and the second half of
    the pair is completed with the next block, so the stream is converted as one
    continuous signal whatever the block lengths. */
class ResamplingStage
{
public:
    enum class Mode { direct, upsampling, downsampling };

    /** Chooses the mode for the host rate, creates the filters that do not exist
        yet and sizes the work buffer. Call outside the audio thread. */
    void prepare (double hostRate, int hostBlockSize, int numChannels, bool useSse);

    /** Clears the filter states and any half-converted sample pair. */
    void reset();

    /** The longest internal block that a host block of the given size becomes. */
    int getMaxInternalBlock (int hostBlockSize) const noexcept;
    static int internalRateFor (double hostRate);

    /** Runs render on the internal-rate form of host samples [start, start + n)
        of the buffer and writes the result back in place. n must not exceed the
        prepared block size. */
    template <typename Render>
    void process (juce::AudioBuffer<float>& buffer, int start, int n, Render&& render)
    {
        const int channels = juce::jmin (buffer.getNumChannels(), 2);

        if (mode == Mode::direct)
        {
            juce::AudioBuffer<float> slice (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
            render (slice, n);
            return;
        }

        const int internal = mode == Mode::upsampling ? convertUp (buffer, start, n, channels)
                                                      : convertDown (buffer, start, n, channels);
        work.setNotClear();
        render (work, internal);

        if (mode == Mode::upsampling)
            convertBackDown (buffer, start, n, channels);
        else
            convertBackUp (buffer, start, n, channels, internal);
    }

private:
    int convertUp (juce::AudioBuffer<float>& buffer, int start, int n, int channels);
    void convertBackDown (juce::AudioBuffer<float>& buffer, int start, int n, int channels);
    int convertDown (juce::AudioBuffer<float>& buffer, int start, int n, int channels);
    void convertBackUp (juce::AudioBuffer<float>& buffer, int start, int n, int channels, int internal);

    Mode mode = Mode::direct;
    std::array<std::unique_ptr<CFIRFilter_Polyphase_gen>, 2> upsamplers, downsamplers;
    juce::AudioBuffer<float> work;

    bool pairOpenAtStart = false;     // the next host sample completes a pair begun in the previous block
    bool pairOpenAtEnd = false;
    std::array<float, 2> heldOutput {};   // second output of the last internal sample, not yet delivered
};
