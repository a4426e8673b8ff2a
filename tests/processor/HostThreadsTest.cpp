// A host calls the processor from threads of its own while the message thread
// reads the library, computes impulses and runs the processor's timer. The
// ThreadSanitizer run of this test reports any data race between them.
#include <gtest/gtest.h>

#include "processor/KestrinProcess.h"
#include "support/AudioFixtures.h"
#include "support/MessagePump.h"
#include "support/TestEnvironment.h"

#include <atomic>
#include <thread>

TEST (HostThreads, StatesAndPreparesOnAHostThreadLeaveTheProcessorConsistent)
{
    const auto impulse = kestrin::test::temporaryDataRoot().getChildFile ("room.wav");
    kestrin::test::writeImpulseWav (impulse);

    juce::MemoryBlock saved;
    {
        KestrinProcess source;
        source.setQuilletMode (false, false);
        source.setNumInstances (4, false);
        source.setParameter (numLineRows + rowMikingCabinet, 0.001f);
        source.loadInstanceCabinet (2, impulse.getFullPathName(), false);
        source.getStateInformation (saved);
    }

    KestrinProcess processor;
    processor.prepareToPlay (48000.0, 256);
    std::atomic<bool> hostDone { false };

    std::thread host ([&] {
        for (int round = 0; round < 12; ++round)
        {
            processor.setStateInformation (saved.getData(), (int) saved.getSize());
            juce::MemoryBlock again;
            processor.getStateInformation (again);
            processor.prepareToPlay (round % 2 == 0 ? 44100.0 : 48000.0, 256);
        }
        hostDone = true;
    });

    const auto finished = kestrin::test::dispatchMessagesUntil ([&] { return hostDone.load(); }, 60000);
    host.join();
    ASSERT_TRUE (finished);

    // Cabinets chosen off the message thread are taken over by the processor's timer.
    EXPECT_TRUE (kestrin::test::dispatchMessagesUntil ([&] { return processor.getCabinetReference (2) == impulse.getFullPathName(); }));
    EXPECT_EQ (processor.getNumInstances(), 4);
}
