#include <gtest/gtest.h>

#include "foundation/SseLevel.h"
#include "foundation/Utilities.h"
#include "processor/KestrinProcess.h"

#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 96000.0;   // the lines run at the host rate: no rate conversion
constexpr int blockSize = 256;
constexpr int numLines = 7;
constexpr int numBlocks = 60;
constexpr int releaseBlock = 52;

int hostIndex (int line, int row)
{
    return numLineRows * line + row;
}

/** A row of a line written before a block (-1: before the first). */
struct Write
{
    int block, line, row;
    float value;
};

// Seven lines: different power amp models and settings, equaliser modes, exciters and reverbs; line 2 and 6 without power amp (they share the input spectra of their side);
// lines 4 and 5 a linked pair; line 3 off. Mid-stream: modules switch, settings ramp and
// cross-fade, a line switches on and another off. Reverbs of two rooms join and leave their
// lanes: switched off and on again mid-tail, a new room, a line that stops and one that starts.
const Write writes[] = {
    { -1, 0, rowPwAmpOnOff, 1 }, { -1, 0, rowPwAmpModel, 0.1f }, { -1, 0, rowPwAmpVolume, 0.8f }, { -1, 0, rowEqOnOff, 1 },
    { -1, 1, rowPwAmpOnOff, 1 }, { -1, 1, rowPwAmpModel, 0.6f }, { -1, 1, rowExcOnOff, 1 },
    { -1, 2, rowEqOnOff, 1 }, { -1, 2, rowEqMode, 0.5f }, { -1, 2, rowRevOnOff, 1 },
    { -1, 3, rowChannelOnOff, 0 },
    { -1, 4, rowPwAmpOnOff, 1 }, { -1, 4, rowPwAmpModel, 0.9f }, { -1, 4, rowEqOnOff, 1 }, { -1, 4, rowExcOnOff, 1 },
    { -1, 5, rowPwAmpOnOff, 1 }, { -1, 5, rowPwAmpModel, 0.3f },
    { -1, 6, rowExcOnOff, 1 }, { -1, 6, 27, 0.9f },
    { 10, 0, rowPwAmpVolume, 0.3f }, { 12, 1, rowExcOnOff, 0 }, { 15, 2, 22, 0.9f }, { 20, 3, rowChannelOnOff, 1 },
    { 22, 4, rowPwAmpOnOff, 0 }, { 25, 6, rowChannelOnOff, 0 }, { 30, 0, rowEqOnOff, 0 }, { 33, 5, rowPwAmpModel, 0.7f },
    { 40, 1, rowPwAmpOnOff, 0 }, { 41, 1, rowMikingOnOff, 0 }, { 45, 2, rowPwAmpOnOff, 1 },
    { -1, 0, rowRevOnOff, 1 }, { -1, 1, rowRevOnOff, 1 }, { -1, 3, rowRevOnOff, 1 }, { -1, 5, rowRevOnOff, 1 },
    { -1, 6, rowRevOnOff, 1 }, { -1, 5, rowRevRoom, 3.0f / 9.0f }, { -1, 6, rowRevRoom, 3.0f / 9.0f },
    { 8, 0, rowRevOnOff, 0 }, { 18, 0, rowRevOnOff, 1 }, { 28, 1, rowRevRoom, 3.0f / 9.0f }, { 36, 4, rowRevOnOff, 1 },
};

std::vector<float> render (int sseLevel)
{
    KestrinProcess processor;
    giSSELevel = sseLevel;
    processor.setQuilletMode (false, false);
    processor.setPlayConfigDetails (2, 2, rate, blockSize);
    processor.setNumInstances (numLines, false);
    processor.setPairLinked (2, true);

    for (int line = 0; line < numLines; ++line)
        processor.setParameter (hostIndex (line, rowChannelOnOff), 1.0f);
    for (const auto& write : writes)
        if (write.block < 0)
            processor.setParameter (hostIndex (write.line, write.row), write.value);

    processor.prepareToPlay (rate, blockSize);

    std::vector<float> output;
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (int block = 0; block < numBlocks; ++block)
    {
        for (const auto& write : writes)
            if (write.block == block)
                processor.setParameter (hostIndex (write.line, write.row), write.value);
        if (block == releaseBlock)
            processor.setNumInstances (numLines - 2, false);   // lines 5 and 6 and their reverbs go

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (channel, i, 0.4f * std::sin (0.013f * (float) (block * blockSize + i) * (float) (channel + 1)));

        processor.processBlock (buffer, midi);
        for (int channel = 0; channel < 2; ++channel)
            output.insert (output.end(), buffer.getReadPointer (channel), buffer.getReadPointer (channel) + blockSize);
    }

    giSSELevel = getSseLevel();
    return output;
}
}

// The lanes keep every line's own behaviour: the whole mix equals the one whose modules run
// one line after another.
TEST (LaneRender, SevenMixedLinesRenderAsWithEveryModuleAlone)
{
    const auto alone = render (0);
    double energy = 0.0;
    for (const float sample : alone)
        energy += (double) sample * sample;
    ASSERT_GT (energy, 1.0);

    for (const int level : { 2, sseLevelAvx2 })
    {
        if (getSseLevel() < level)
            continue;

        const auto lanes = render (level);
        ASSERT_EQ (lanes.size(), alone.size());
        for (size_t k = 0; k < alone.size(); ++k)
            ASSERT_EQ (lanes[k], alone[k]) << "SIMD level " << level << ", sample " << k % blockSize << " of block "
                                           << k / (2 * blockSize) << (k / blockSize % 2 == 0 ? ", left" : ", right");
    }
}
