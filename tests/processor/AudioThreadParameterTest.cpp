#include <gtest/gtest.h>

#include "processor/KestrinProcess.h"
#include "support/MessagePump.h"

#include <atomic>
#include <cmath>
#include <chrono>
#include <future>
#include <thread>

namespace
{
constexpr int blockSize = 128;

/** A prepared processor with two default lines and its last output block. */
struct Twin
{
    Twin()
    {
        processor.setPlayConfigDetails (2, 2, 48000.0, blockSize);
        processor.prepareToPlay (48000.0, blockSize);
    }

    void process (int block)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (channel, i, 0.3f * std::sin (0.02f * (float) (block * blockSize + i)));
        processor.processBlock (buffer, midi);
    }

    KestrinProcess processor;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
};

bool sameOutput (const Twin& a, const Twin& b)
{
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
            if (a.buffer.getSample (channel, i) != b.buffer.getSample (channel, i))
                return false;
    return true;
}
}

// A microphone row reaches the impulse thread and is heard, whether the thread that writes it
// runs the blocks and the message loop too (an offline render) or the blocks run on an audio
// thread of their own.
TEST (AudioThreadParameters, AMicrophoneWrittenOnEitherThreadIsHeard)
{
    for (const bool ownAudioThread : { false, true })
    {
        Twin changed, unchanged;
        int block = 0;
        const auto processBoth = [&] {
            changed.process (block);
            unchanged.process (block++);
            return ! sameOutput (changed, unchanged);
        };

        for (int warmUp = 0; warmUp < 16; ++warmUp)
            ASSERT_FALSE (processBoth());

        std::atomic<bool> heard { false };
        const auto writeAndListen = [&] {
            changed.processor.setParameter (rowMikingMicrophone, 0.0f);
            for (int attempt = 0; attempt < 4000 && ! heard; ++attempt)
            {
                heard = processBoth();
                if (! ownAudioThread)
                    kestrin::test::dispatchPendingMessages();
                juce::Thread::sleep (1);
            }
        };

        if (ownAudioThread)
        {
            auto audio = std::async (std::launch::async, writeAndListen);
            kestrin::test::dispatchMessagesUntil ([&] { return audio.wait_for (std::chrono::seconds (0)) == std::future_status::ready; });
            audio.get();
        }
        else
        {
            writeAndListen();
        }

        EXPECT_TRUE (heard.load()) << (ownAudioThread ? "audio thread of its own" : "one thread for everything");
    }
}

// Module rows written on the thread that runs the blocks (host automation inside the wrapper's
// process call) never wait for the callback lock, which another thread may hold for long; the
// same write from any other thread still waits for it.
TEST (AudioThreadParameters, ModuleRowsOnTheAudioThreadDoNotWaitForTheCallbackLock)
{
    KestrinProcess processor;
    processor.setQuilletMode (false, false);
    processor.setPlayConfigDetails (2, 2, 48000.0, blockSize);
    processor.prepareToPlay (48000.0, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    std::atomic<bool> released { false };
    std::promise<void> locked, writtenOrGivenUp;
    auto holder = std::async (std::launch::async, [&] {
        const juce::ScopedLock lock (processor.getCallbackLock());
        locked.set_value();
        // Gives up after a while, so a write that waits fails instead of hanging.
        writtenOrGivenUp.get_future().wait_for (std::chrono::seconds (10));
        released = true;
    });
    locked.get_future().wait();

    const int rows[] = { rowPwAmpVolume, rowEqOnOff, rowCompOnOff, rowRevOnOff, 70 + rowPwAmpOnOff };
    for (const int index : rows)
        processor.setParameter (index, 0.7f);

    EXPECT_FALSE (released.load()) << "a module row written on the audio thread waited for the callback lock";
    writtenOrGivenUp.set_value();
    holder.get();

    std::thread other ([&] { processor.setParameter (rowPwAmpVolume, 0.2f); });
    other.join();
    EXPECT_FLOAT_EQ (processor.getParameter (rowPwAmpVolume), 0.2f);
}
