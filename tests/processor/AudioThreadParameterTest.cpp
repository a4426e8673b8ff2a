#include <gtest/gtest.h>

#include "processor/KestrinProcess.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace
{
constexpr int blockSize = 128;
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
