/*
 * Checks the processor as a host meets it: silence before preparation, the count of live
 * processors, the limits of the parameter table, line defaults, channel layouts, and lines added
 * before the first prepare. Most tests build a processor, write parameters by flat index and read
 * them back; the last one renders audio. The live count is global, so its test needs all other
 * processors to be gone.
 */
#include <gtest/gtest.h>

#include "foundation/TraceLog.h"
#include "processor/KestrinProcess.h"

#include <cmath>

TEST (KestrinProcess, BlocksAreSilentUntilPrepared)
{
    KestrinProcess processor;
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;

    // The input is filled with 0.5, so silence at the end shows that the block was cleared and not
    // just left alone.
    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 0.5f, 64);

    processor.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);
}

TEST (KestrinProcess, EachProcessorLogsTheLiveCount)
{
    auto first = std::make_unique<KestrinProcess>();
    EXPECT_TRUE (getTraceLogText().contains ("Num of instances running : 1\n"));

    KestrinProcess second;
    EXPECT_TRUE (getTraceLogText().contains ("Num of instances running : 2\n"));

    first.reset();
    EXPECT_EQ (giNumOfInstancesRunning, 1);
    EXPECT_EQ (glLiveProcessors.size(), 1u);
    // The list must hold the remaining processor itself; a right count with the destroyed one
    // still listed would leave a dangling pointer.
    EXPECT_EQ (glLiveProcessors.front(), &second);
}

TEST (KestrinProcess, IndexesOutsideTheTableAreIgnored)
{
    KestrinProcess processor;
    EXPECT_EQ (processor.getParameter (1403), 0.0f);
    EXPECT_EQ (processor.getParameterName (1403), juce::String());
    processor.setParameter (1403, 1.0f);
    processor.setParameter (-1, 1.0f);
    EXPECT_EQ (processor.getParameter (1402), 1.0f);
}

TEST (KestrinProcess, InitialisingALineRestoresItsDefaults)
{
    KestrinProcess processor;
    processor.setParameter (0, 0.9f);
    processor.setParameter (70 + 72, 0.3f);
    processor.setParameter (70 + 5, 0.7f);

    processor.initialiseInstance (1);
    EXPECT_FLOAT_EQ (processor.getParameter (70 + 72), 1.0f) << "odd lines pan right";
    EXPECT_FLOAT_EQ (processor.getParameter (70 + 5), 0.0f);
    EXPECT_FLOAT_EQ (processor.getParameter (0), 0.9f) << "only line 0 owns the global rows";

    processor.initialiseInstance (0);
    EXPECT_FLOAT_EQ (processor.getParameter (0), 0.5f);
    EXPECT_FLOAT_EQ (processor.getParameter (72), 0.0f);
}

TEST (KestrinProcess, OnlyMonoOrStereoInputToStereoOutput)
{
    KestrinProcess processor;
    using Set = juce::AudioChannelSet;

    auto layout = [] (Set in, Set out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };

    EXPECT_TRUE (processor.checkBusesLayoutSupported (layout (Set::mono(), Set::stereo())));
    EXPECT_TRUE (processor.checkBusesLayoutSupported (layout (Set::stereo(), Set::stereo())));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layout (Set::stereo(), Set::mono())));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (layout (Set::create5point1(), Set::stereo())));
}

TEST (KestrinProcess, LinesAddedBeforeTheFirstPrepareReportNoFailure)
{
    KestrinProcess processor;
    processor.setQuilletMode (false, false);
    // Marks the end of the log so far, so that only messages caused by adding the lines are
    // searched.
    const auto logged = getTraceLogText().length();

    processor.setNumInstances (4, false);
    processor.setParameter (70 * 2 + rowChannelOnOff, 1.0f);
    const auto added = getTraceLogText().substring (logged);
    EXPECT_FALSE (added.containsIgnoreCase ("rate")) << added;
    EXPECT_TRUE (processor.getMicRecord (2, 0).name.isNotEmpty()) << "the added line's cabinet is chosen";

    // Preparing hands every line its rate: the added line plays.
    processor.setPlayConfigDetails (2, 2, 96000.0, 256);
    processor.prepareToPlay (96000.0, 256);
    processor.setParameter (rowChannelOnOff, 0.0f);
    processor.setParameter (70 + rowChannelOnOff, 0.0f);
    juce::MidiBuffer midi;
    float heard = 0.0f;

    for (int block = 0; block < 8; ++block)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        buffer.clear();
        for (int i = 0; i < 256; ++i)
            buffer.setSample (0, i, 0.3f * std::sin (0.05f * (float) i));
        processor.processBlock (buffer, midi);
        EXPECT_TRUE (std::isfinite (buffer.getMagnitude (0, 256)));
        heard = buffer.getMagnitude (0, 0, 256);
    }
    EXPECT_GT (heard, 1.0e-3f);
}
