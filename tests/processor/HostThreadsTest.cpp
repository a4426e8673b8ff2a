// A host calls the processor from threads of its own while the message thread
// reads the library, computes impulses and runs the processor's timer. The
// ThreadSanitizer run of this test reports any data race between them.
#include <gtest/gtest.h>

#include "library/LibraryRead.h"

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

// A host that automates the cabinet row on its own thread and saves straight away keeps
// the cabinet it chose, before the processor's timer has taken the row over.
TEST (HostThreads, ACabinetChosenOnAHostThreadIsWhatAnImmediateSaveKeeps)
{
    KestrinProcess processor;
    processor.setQuilletMode (false, false);
    kestrin::test::letLibraryArrive();
    const auto chosen = processor.getCabinetNameForNumber (1, 1);
    const auto expected = "/" + chosen + ".vlm";
    ASSERT_TRUE (chosen.isNotEmpty());
    ASSERT_FALSE (processor.getCabinetReference (1).endsWith (expected));

    std::thread host ([&] { processor.setParameter (numLineRows + rowMikingCabinet, 0.001f); });
    host.join();

    EXPECT_TRUE (processor.getCabinetReference (1).endsWith (expected)) << processor.getCabinetReference (1);

    kestrin::test::dispatchPendingMessages();
    EXPECT_TRUE (kestrin::test::dispatchMessagesUntil ([&] { return processor.getInstanceCabEntry (1).name == chosen; }));
    EXPECT_TRUE (processor.getCabinetReference (1).endsWith (expected)) << processor.getCabinetReference (1);
}
