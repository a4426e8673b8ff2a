/*
 * Feeds a signal through the plug-in block by block and cuts the reported latency off the front of
 * the result. matchChannels first adapts the channel count; renderSignal then runs past the end of
 * the input with silence until the delayed tail is out. The host must already be prepared, since
 * its block size is the loop's step.
 */
#include "host/Renderer.h"

namespace kestrin::host
{
namespace
{
constexpr int outputChannels = 2;

/** The input as the plug-in takes it: one or two channels. */
juce::AudioBuffer<float> matchChannels (const juce::AudioBuffer<float>& input, int numInputs)
{
    const auto length = input.getNumSamples();
    juce::AudioBuffer<float> matched (numInputs, length);
    matched.clear();
    const auto available = input.getNumChannels();

    if (numInputs == 1)
    {
        // Averages the channels: 0.8 and 0.4 give 0.6. With no channels the loop is skipped and
        // the result stays silent.
        for (int source = 0; source < available; ++source)
            matched.addFrom (0, 0, input, source, 0, length, 1.0f / (float) available);
    }
    else if (available > 0)
    {
        // The last available channel fills any that are missing; surplus input channels are
        // dropped.
        for (int channel = 0; channel < numInputs; ++channel)
            matched.copyFrom (channel, 0, input, juce::jmin (channel, available - 1), 0, length);
    }

    return matched;
}
}

juce::AudioBuffer<float> renderSignal (PluginHost& host, const juce::AudioBuffer<float>& input)
{
    const auto source = matchChannels (input, host.numInputs());
    const auto length = source.getNumSamples();
    const auto latency = host.latency();
    const auto total = length + latency;
    const auto blockSize = host.blockSize();

    juce::AudioBuffer<float> output (outputChannels, length);
    juce::AudioBuffer<float> block (outputChannels, blockSize);

    for (int start = 0; start < total; start += blockSize)
    {
        const auto count = juce::jmin (blockSize, total - start);
        const auto inputCount = juce::jlimit (0, count, length - start);
        // Also removes the previous block's output, as processing is in place.
        block.clear();

        for (int channel = 0; channel < source.getNumChannels(); ++channel)
            block.copyFrom (channel, 0, source, channel, start, inputCount);

        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), outputChannels, count);
        host.process (view);

        // For length 1000, latency 100 and blocks of 512, the first block drops 100 samples and
        // keeps 412, the second keeps 512 and the last 76, making 1000. A block wholly inside the
        // latency has a negative kept count and is skipped.
        const auto firstKept = juce::jmax (0, latency - start);
        const auto outputStart = start + firstKept - latency;
        const auto kept = juce::jmin (count - firstKept, length - outputStart);

        for (int channel = 0; channel < outputChannels && kept > 0; ++channel)
            output.copyFrom (channel, outputStart, block, channel, firstKept, kept);
    }

    return output;
}

float peakLevel (const juce::AudioBuffer<float>& signal)
{
    return signal.getMagnitude (0, signal.getNumSamples());
}
}
