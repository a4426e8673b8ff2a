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

// A project restored on a host thread queues its cabinet warnings while the editors' timers
// read and close them on the message thread: every warning arrives once, whole.
TEST (HostThreads, WarningsOfARestoreOnAHostThreadReachTheEditorsWhole)
{
    const auto impulse = kestrin::test::temporaryDataRoot().getChildFile ("gone.wav");
    kestrin::test::writeImpulseWav (impulse);
    const auto path = impulse.getFullPathName();

    juce::MemoryBlock saved;
    {
        KestrinProcess source;
        source.loadInstanceCabinet (1, path, false);
        source.getStateInformation (saved);
    }
    impulse.deleteFile();

    KestrinProcess processor;
    constexpr int rounds = 8;
    std::atomic<bool> hostDone { false };

    std::thread host ([&] {
        for (int round = 0; round < rounds; ++round)
            processor.setStateInformation (saved.getData(), (int) saved.getSize());
        hostDone = true;
    });

    int shown = 0;
    auto showWarnings = [&] {
        for (auto warning = processor.getFirstCabinetWarning(); warning.kind != 0; warning = processor.getFirstCabinetWarning())
        {
            EXPECT_EQ (warning.kind, 1);
            EXPECT_EQ (warning.name, path);
            processor.popCabinetWarning();
            ++shown;
        }
    };

    const auto finished = kestrin::test::dispatchMessagesUntil ([&] { showWarnings(); return hostDone.load(); }, 60000);
    host.join();
    ASSERT_TRUE (finished);
    showWarnings();
    EXPECT_EQ (shown, rounds);
}

// A line copied on the message thread while the host saves from its own thread takes over
// the source's reference that still waits for the library; the saves always read whole lists.
TEST (HostThreads, ACopiedPendingReferenceIsSavedWhileTheHostSaves)
{
    KestrinProcess processor;
    const juce::String reference ("/elsewhere/Cab Waiting.vlm");
    processor.loadInstanceCabinet (0, reference, true);   // the library is being read: it waits
    ASSERT_EQ (processor.getCabinetReference (0), reference);

    std::atomic<bool> copying { true };
    std::thread host ([&] {
        while (copying)
        {
            juce::MemoryBlock state;
            processor.getStateInformation (state);
        }
    });

    for (int round = 0; round < 50; ++round)
    {
        processor.copyInstance (0, 1, true);
        processor.copyInstance (1, 0, true);
    }

    copying = false;
    host.join();
    EXPECT_EQ (processor.getCabinetReference (0), reference);
    EXPECT_EQ (processor.getCabinetReference (1), reference);
}
