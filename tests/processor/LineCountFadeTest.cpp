#include <gtest/gtest.h>

#include "processor/KestrinProcess.h"

#include <cmath>
#include <vector>

namespace
{
constexpr int blockSize = 256;

juce::AudioBuffer<float> signal()
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    // The right channel runs 31 samples ahead of the left, so swapped or merged channels would
    // show.
    for (int i = 0; i < blockSize; ++i)
        for (int channel = 0; channel < 2; ++channel)
            buffer.setSample (channel, i, 0.2f * std::sin (0.07f * (float) (i + 31 * channel)));
    return buffer;
}

/** Four lines of which only 2 and 3 are heard; optionally gives up lines 2 and 3 before block 20. */
std::vector<juce::AudioBuffer<float>> render (bool reduce)
{
    KestrinProcess processor;
    processor.setQuilletMode (false, false);
    processor.setPlayConfigDetails (2, 2, 96000.0, blockSize);
    processor.setNumInstances (4, false);

    for (int line = 0; line < 4; ++line)
        processor.setParameter (70 * line + rowChannelOnOff, 1.0f);

    processor.setParameter (rowChannelMute, 1.0f);
    processor.setParameter (70 + rowChannelMute, 1.0f);
    processor.prepareToPlay (96000.0, blockSize);

    std::vector<juce::AudioBuffer<float>> blocks;
    juce::MidiBuffer midi;

    for (int block = 0; block < 22; ++block)
    {
        if (reduce && block == 20)
            processor.setNumInstances (2, false);

        auto buffer = signal();
        processor.processBlock (buffer, midi);
        blocks.push_back (buffer);
    }
    return blocks;
}
}

TEST (LineCountFade, GivenUpLinesFadeOutOverTheirLastBlock)
{
    const auto steady = render (false);
    const auto reduced = render (true);

    // Two silent renders would also match, so the steady block must be audible.
    ASSERT_GT (steady[20].getMagnitude (0, 0, blockSize), 1.0e-3f);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
        {
            // The gain is 1 at sample 0, 0.5 at 128 and 1/256 at 255.
            const auto fade = 1.0f - (float) i / (float) blockSize;
            ASSERT_NEAR (reduced[20].getSample (channel, i), steady[20].getSample (channel, i) * fade, 1.0e-5f) << "sample " << i;
            ASSERT_EQ (reduced[21].getSample (channel, i), 0.0f) << "sample " << i;
        }
}
