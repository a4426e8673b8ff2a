/*
 * Exercises how a line gets its cabinet: by row value, by file reference, by copying from another
 * line or by its defaults. A reference is resolved to a library entry or a user impulse; when that
 * fails, the first built-in is selected and a warning is queued, kind 1 for a user file and kind 2
 * for a library cabinet. Timing matters, because the library arrives through the message loop and
 * a row set on another thread is resolved there too. Tests therefore wait for the library or
 * dispatch messages before they read the result, except where the earlier state is what they
 * check.
 */
#include <gtest/gtest.h>

#include "library/LibraryRead.h"

#include "foundation/SharedGlobals.h"
#include "processor/KestrinProcess.h"
#include "support/AudioFixtures.h"
#include "support/MessagePump.h"
#include "support/TestEnvironment.h"

#include <sys/stat.h>

#include <functional>
#include <thread>

namespace
{
juce::File writeImpulseFile (const juce::String& name)
{
    const auto file = kestrin::test::temporaryDataRoot().getChildFile ("impulses").getChildFile (name);
    kestrin::test::writeImpulseWav (file);
    return file;
}

// Gives each test a new processor with nothing chosen. It does not wait for the library, since
// some tests look at what happens before it has arrived.
class CabinetSelectionTest : public testing::Test
{
protected:
    KestrinProcess processor;

};
}

TEST_F (CabinetSelectionTest, WarningTextsAreThoseTheEditorsShow)
{
    // The braces hold the warning's name and kind. The kind changes only the first sentence of the
    // text.
    EXPECT_EQ (KestrinProcess::getCabinetWarningText ({ "/a/ir.wav", 1 }),
               "The \"/a/ir.wav\" user impulse file cannot be found on your computer.\n\nA default Marbelle cabinet has been loaded instead.\n");
    EXPECT_EQ (KestrinProcess::getCabinetWarningText ({ "Cab A", 2 }),
               "The \"Cab A\" Marbelle cabinet cannot be found on your computer.\n\nA default Marbelle cabinet has been loaded instead.\n");
}

TEST_F (CabinetSelectionTest, AMissingUserImpulseWarnsAndSelectsTheFirstBuiltInCabinet)
{
    kestrin::test::letLibraryArrive();
    processor.setParameter (70 + 10, 0.001f);
    processor.loadInstanceCabinet (1, "/nowhere/deleted.wav", false);

    const auto warning = processor.getFirstCabinetWarning();
    EXPECT_EQ (warning.kind, 1);
    EXPECT_EQ (warning.name, "/nowhere/deleted.wav");
    EXPECT_FLOAT_EQ (processor.getParameter (70 + 10), 0.0f);
    EXPECT_EQ (processor.getInstanceCabEntry (1).name, gaBuiltInCabinets.getReference (0).name);
}

TEST_F (CabinetSelectionTest, AMissingLibraryCabinetWarnsWithItsName)
{
    kestrin::test::letLibraryArrive();
    processor.loadInstanceCabinet (0, "/some/folder/Cab A.vlm", true);

    const auto warning = processor.getFirstCabinetWarning();
    EXPECT_EQ (warning.kind, 2);
    // The folder and the .vlm ending are dropped for a library cabinet, while a missing user file
    // keeps its full path in the warning.
    EXPECT_EQ (warning.name, "Cab A");

    processor.popCabinetWarning();
    EXPECT_EQ (processor.getFirstCabinetWarning().kind, 0);
}

TEST_F (CabinetSelectionTest, ABuiltInCabinetIsFoundByName)
{
    const auto second = gaBuiltInCabinets.getReference (1).name;
    // Only the file name counts: a Windows path to a folder that need not exist still finds
    // built-in number 1, which the row shows as 0.001. The test does not wait for the library
    // first.
    processor.loadInstanceCabinet (0, "C:\\Cabinets\\" + second + ".vlm", true);

    EXPECT_FLOAT_EQ (processor.getParameter (10), 0.001f);
    EXPECT_EQ (processor.getFirstCabinetWarning().kind, 0);
}

TEST_F (CabinetSelectionTest, AUserImpulseReferenceRestoredBeforeTheLibraryIsAppliedLater)
{
    const auto file = writeImpulseFile ("cab.wav");
    processor.loadInstanceCabinet (1, file.getFullPathName(), false);
    // Until the library arrives the reference is handed back as it was given, so a state saved in
    // that gap still names the user's file.
    EXPECT_EQ (processor.getCabinetReference (1), file.getFullPathName());

    kestrin::test::letLibraryArrive();
    EXPECT_EQ (processor.getInstanceCabEntry (1).path, file.getFullPathName());
    // A user impulse takes the number just past the library. With 5 cabinets numbered 0 to 4 the
    // row would read 0.005. The tolerance is far below the step of 0.001 between two numbers.
    EXPECT_NEAR (processor.getParameter (70 + 10), 0.001f * (float) processor.getLibraryCabinetCount(), 1.0e-6f);
}

TEST_F (CabinetSelectionTest, HostileReferencesAreRefused)
{
    kestrin::test::letLibraryArrive();
    // A named pipe passes for a WAV file by its name, but opening one to read normally blocks
    // until something writes to it, so the reference has to be refused without waiting on it.
    const auto fifo = kestrin::test::temporaryDataRoot().getChildFile ("pipe.wav");
    mkfifo (fifo.getFullPathName().toRawUTF8(), 0600);

    for (const auto& reference : { juce::String ("../../etc/passwd"), juce::String ("/etc/passwd"), fifo.getFullPathName() })
    {
        // The first warning is the one read back, so one left over from the previous reference
        // would hide a missing one.
        processor.clearCabinetWarnings();
        processor.loadInstanceCabinet (0, reference, false);
        EXPECT_EQ (processor.getFirstCabinetWarning().kind, 1) << reference;
        EXPECT_FLOAT_EQ (processor.getParameter (10), 0.0f) << reference;
    }
}

TEST_F (CabinetSelectionTest, AnUpperCaseExtensionIsAUserImpulseReference)
{
    // Builds a state by hand with one line: the counts, 3 shared floats and a byte, 70 line floats
    // and a byte, then the cabinet reference. The 3 and the 70 have to match the number of floats
    // that follow.
    juce::MemoryOutputStream state;
    state.writeInt (0x040404);
    state.writeInt (1);
    state.writeInt (3);
    state.writeInt (70);
    for (int i = 0; i < 3; ++i)
        state.writeFloat (0.0f);
    state.writeByte (0);
    for (int i = 0; i < 70; ++i)
        state.writeFloat (0.0f);
    state.writeByte (0);
    const juce::String reference ("/missing/Box.VLM");
    // The length is counted in UTF-8 bytes, without a terminator, and must equal what the next
    // call writes.
    state.writeInt ((int) reference.getNumBytesAsUTF8());
    state.write (reference.toRawUTF8(), reference.getNumBytesAsUTF8());

    kestrin::test::letLibraryArrive();
    processor.setStateInformation (state.getData(), (int) state.getDataSize());
    // The .vlm ending is matched by case. Had .VLM counted as a library cabinet, the kind would be
    // 2 and the name just "Box".
    EXPECT_EQ (processor.getFirstCabinetWarning().kind, 1);
    EXPECT_EQ (processor.getFirstCabinetWarning().name, reference);
}

TEST_F (CabinetSelectionTest, ACabinetChosenOnAnotherThreadIsResolvedOnTheMessageThread)
{
    const auto second = gaBuiltInCabinets.getReference (1).name;
    std::thread audio ([this] { processor.setParameter (10, 0.001f); });
    audio.join();

    // Read after the join but before any message is dispatched, so a change seen here could only
    // have been made on the other thread.
    EXPECT_NE (processor.getInstanceCabEntry (0).name, second) << "nothing is resolved on the calling thread";
    EXPECT_TRUE (kestrin::test::dispatchMessagesUntil ([&] { return processor.getInstanceCabEntry (0).name == second; }, 2000));
}

TEST_F (CabinetSelectionTest, TheImpulseCurveIsOnlyShownForUserImpulses)
{
    kestrin::test::letLibraryArrive();
    EXPECT_EQ (processor.getImpulseCurve(), nullptr) << "line 0 plays a library cabinet";
}

TEST_F (CabinetSelectionTest, TheAlignmentModeIsSharedByEveryProcessorAndSaved)
{
    const auto before = giUserIrOffset.load();
    // Picks a value that is sure to differ from the current one: 2 if it was 0, otherwise 0.
    processor.setUserIrOffset (before == 0 ? 2 : 0);
    EXPECT_NE (giUserIrOffset.load(), before);
    EXPECT_TRUE (juce::File (gPluginFolder.get()).getChildFile ("Kestrin Velmora.cfg").existsAsFile());
    // The mode is global and also saved, so it is put back for the tests that follow.
    processor.setUserIrOffset (before);
}

TEST_F (CabinetSelectionTest, ACopiedSyncedOrPastedLinePlaysAndSavesTheSourcesUserImpulse)
{
    kestrin::test::letLibraryArrive();
    const auto file = writeImpulseFile ("copied.wav");
    const auto path = file.getFullPathName();

    struct Copy
    {
        const char* name;
        std::function<void (KestrinProcess&)> run;
    };

    const Copy copies[] = {
        { "copy keeping level and pan", [] (KestrinProcess& p) { p.copyInstance (0, 1, true); } },
        { "copy", [] (KestrinProcess& p) { p.copyInstance (0, 1, false); } },
        { "linked pair", [] (KestrinProcess& p) { p.setPairLinked (0, true); p.syncLinkedPair (0, 0); p.setPairLinked (0, false); } },
        { "paste", [] (KestrinProcess& p) { p.copyInstanceToClipboard (0); p.pasteInstance (1); } },
    };

    for (const auto& copy : copies)
    {
        processor.setParameter (70 + 10, 0.001f);   // line 1 plays the second built-in cabinet
        processor.loadInstanceCabinet (0, path, false);
        ASSERT_EQ (processor.getCabinetReference (0), path);

        copy.run (processor);
        kestrin::test::dispatchPendingMessages();

        EXPECT_EQ (processor.getParameterText (70 + 10), processor.getParameterText (10)) << copy.name;
        EXPECT_TRUE (processor.getParameterText (70 + 10).isNotEmpty()) << copy.name;
        EXPECT_EQ (processor.getInstanceCabEntry (1).path, path) << copy.name;
        EXPECT_EQ (processor.getInstanceCabinetFile (1), file) << copy.name;

        juce::MemoryBlock state;
        processor.getStateInformation (state);
        KestrinProcess restored;
        restored.setStateInformation (state.getData(), (int) state.getSize());
        // The reference is compared, not the resolved entry, because the new processor has not
        // waited for its library.
        EXPECT_EQ (restored.getCabinetReference (1), path) << copy.name;
    }
}

// A cabinet chosen through its row carries the library's description and studio, which the
// editors' information views show.
TEST_F (CabinetSelectionTest, ACabinetChosenByItsRowCarriesItsDescriptionAndStudio)
{
    kestrin::test::letLibraryArrive();
    CabInfo cabinet;
    ASSERT_TRUE (processor.getLibraryCabinet (1, cabinet));
    // Both texts must be filled, or the comparisons below could pass with two empty strings.
    ASSERT_TRUE (cabinet.description.isNotEmpty() && cabinet.studio.isNotEmpty());

    // 0.001 selects number 1, the same cabinet that was read from the library above.
    processor.setParameter (rowMikingCabinet, 0.001f);
    const auto entry = processor.getInstanceCabEntry (0);
    EXPECT_EQ (entry.name, cabinet.name);
    EXPECT_EQ (entry.description, cabinet.description);
    EXPECT_EQ (entry.studio, cabinet.studio);
}

// A line given up and added again starts at its defaults: it shows, plays and saves the
// first library cabinet, not the user impulse it had before.
TEST_F (CabinetSelectionTest, ALineAddedAgainShowsAndSavesItsDefaultCabinet)
{
    kestrin::test::letLibraryArrive();
    const auto path = writeImpulseFile ("given-up.wav").getFullPathName();
    processor.setNumInstances (3, false);
    processor.prepareToPlay (48000.0, 256);
    processor.loadInstanceCabinet (2, path, false);
    kestrin::test::dispatchPendingMessages();
    ASSERT_EQ (processor.getCabinetReference (2), path);

    // Lowering the count is not enough to give the line up: blocks have to run for the fade and
    // messages have to be dispatched before the line is added again. Without these steps the test
    // would not be adding back a line that had really gone.
    processor.setNumInstances (2, false);
    juce::AudioBuffer<float> block (2, 256);
    juce::MidiBuffer midi;
    for (int i = 0; i < 2; ++i)
        processor.processBlock (block, midi);   // the line fades out and is given up
    kestrin::test::dispatchPendingMessages();
    processor.setNumInstances (3, false);

    const auto first = gaBuiltInCabinets.getReference (0).name;
    EXPECT_EQ (processor.getParameterText (2 * 70 + 10), first);
    EXPECT_EQ (processor.getInstanceCabEntry (2).name, first);
    EXPECT_TRUE (processor.getInstanceCabEntry (2).isCabinet);

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    KestrinProcess restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    // Equal references alone could both be wrong, so the next check also requires the first
    // cabinet's file name.
    EXPECT_EQ (restored.getCabinetReference (2), processor.getCabinetReference (2));
    EXPECT_TRUE (restored.getCabinetReference (2).endsWith (first + ".vlm")) << restored.getCabinetReference (2);
}
