#include <gtest/gtest.h>

#include "processor/KestrinProcess.h"
#include "support/MessagePump.h"

#include <atomic>
#include <thread>

namespace
{
constexpr int blockSize = 512;
constexpr int numBlocks = 2000;   // long enough for the timer to run while rendering

/** An offline render on a thread of its own, as a host's bounce runs, with cabinet and
    microphone changes made on that thread; the test thread is the message thread and
    runs the processor's timer meanwhile. */
juce::AudioBuffer<float> renderOnAWorkerThread()
{
    KestrinProcess processor;
    processor.setNonRealtime (true);
    processor.prepareToPlay (48000.0, blockSize);

    juce::AudioBuffer<float> signal (2, numBlocks * blockSize);
    juce::Random random (5);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < signal.getNumSamples(); ++i)
            signal.setSample (channel, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));

    std::atomic<bool> done { false };
    std::thread render ([&]
    {
        juce::MidiBuffer midi;

        for (int block = 0; block < numBlocks; ++block)
        {
            if (block == 3)
                processor.setParameter (11, 0.75f);
            if (block == 8)
                processor.setParameter (10, 0.001f);
            if (block == 9)
                processor.setParameter (70 + 12, 0.6f);

            juce::AudioBuffer<float> view (signal.getArrayOfWritePointers(), 2, block * blockSize, blockSize);
            const juce::ScopedLock lock (processor.getCallbackLock());
            processor.processBlock (view, midi);
        }

        done = true;
    });

    const bool finished = kestrin::test::dispatchMessagesUntil ([&] { return done.load(); }, 60000);
    render.join();
    EXPECT_TRUE (finished);
    return signal;
}
}

TEST (OfflineRender, ChangesMadeOnTheRenderThreadLandAtTheSameBlockInEveryRender)
{
    const auto first = renderOnAWorkerThread();
    const auto second = renderOnAWorkerThread();

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < first.getNumSamples(); ++i)
            ASSERT_EQ (first.getSample (channel, i), second.getSample (channel, i)) << "channel " << channel << " sample " << i;
}
