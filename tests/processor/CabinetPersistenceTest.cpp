/*
 * Checks that the cabinet each line plays survives a save and a load, through preset files and
 * through plug-in state. A source processor chooses its cabinets and saves inside an inner scope;
 * a second processor, first put on other choices, then loads the result and is compared by cabinet
 * name. Built-in and library cabinets are stored by name with a .vlm ending, user impulses by full
 * path. Both processors look cabinets up in the shared library, so the fixture writes its test
 * cabinet to disk before either one is created.
 */
#include <gtest/gtest.h>

#include <functional>

#include "dsp/ImpulseFixtures.h"
#include "library/LibraryFixtures.h"
#include "library/LibraryRead.h"
#include "processor/KestrinProcess.h"
#include "support/TemporaryFolder.h"
#include "support/AudioFixtures.h"
#include "support/MessagePump.h"

namespace
{
constexpr int numLines = 4;
constexpr const char* libraryCabinetName = "Persisted 1x12";

juce::File cabinetFolder()
{
    return kestrin::test::temporaryDataRoot().getChildFile ("Marbelle Audio Engineering/Cabinets");
}

// Numbers run from 0 without gaps until getLibraryCabinet returns false. Gives -1 when no cabinet
// has the name, which selectCabinet would turn into a row value of -0.001, so the library must
// have arrived before this is called.
int libraryNumber (const KestrinProcess& processor, const juce::String& name)
{
    CabInfo cabinet;

    for (int number = 0; processor.getLibraryCabinet (number, cabinet); ++number)
        if (cabinet.name == name)
            return number;

    return -1;
}

/** Chooses a cabinet by its number, as the host or the editors do. */
void selectCabinet (KestrinProcess& processor, int line, int number)
{
    // The row holds the cabinet number in thousandths: number 1 is sent as 0.001.
    processor.getParameters()[numLineRows * line + rowMikingCabinet]->setValueNotifyingHost ((float) number * 0.001f);
}

/** A processor in the simulation mode with four lines, every line on the library cabinet. */
void prepare (KestrinProcess& processor)
{
    // The order matters: the library has to be there before a number can be looked up in it, and
    // the four lines have to exist before their rows are set.
    kestrin::test::letLibraryArrive();
    processor.setQuilletMode (false, false);
    processor.setNumInstances (numLines, false);

    for (int line = 0; line < numLines; ++line)
        selectCabinet (processor, line, libraryNumber (processor, libraryCabinetName));
}

// Provides one library cabinet and one user impulse file on disk for each test, and removes both
// afterwards. The processors are created by the tests themselves, after SetUp has written the
// files.
class CabinetPersistenceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Settings left by an earlier test would otherwise carry over into the processors of this
        // one.
        kestrin::test::removePluginSettings();
        cabinetFolder().createDirectory();
        kestrin::test::writeDescription (cabinetFolder(), libraryCabinetName, 0, 0);
        // The data file has to carry the same base name as the description, since the presets
        // refer to the cabinet as that name plus .vlm.
        cabinetFolder().getChildFile (juce::String (libraryCabinetName) + ".vlm")
            .replaceWithData (impulse_fixtures::makeCabinetData ({}).getData(), impulse_fixtures::makeCabinetData ({}).getSize());
        kestrin::test::writeImpulseWav (impulse);
    }

    void TearDown() override
    {
        cabinetFolder().deleteRecursively();
        impulse.deleteFile();
    }

    /** Line 0 and 1 the two built-in cabinets (in the order that differs from their defaults),
        line 2 the library cabinet, line 3 a user impulse file. */
    juce::StringArray chooseEveryKind (KestrinProcess& source)
    {
        prepare (source);
        selectCabinet (source, 0, 1);
        selectCabinet (source, 1, 0);
        source.loadInstanceCabinet (3, impulse.getFullPathName(), false);

        juce::StringArray names;
        for (int line = 0; line < numLines; ++line)
            names.add (source.getInstanceCabEntry (line).name);

        // The expected names are built apart from the processor, so a choice that did not take
        // effect fails here and not later as a puzzling restore error. It is an EXPECT because a
        // fatal gtest assertion cannot be used in a function that returns a value.
        juce::StringArray expected;
        expected.add (gaBuiltInCabinets.getReference (1).name);
        expected.add (gaBuiltInCabinets.getReference (0).name);
        expected.add (libraryCabinetName);
        expected.add (impulse.getFileNameWithoutExtension());
        EXPECT_EQ (names.joinIntoString (" | "), expected.joinIntoString (" | "));
        return names;
    }

    static void expectCabinets (const KestrinProcess& restored, const juce::StringArray& names)
    {
        for (int line = 0; line < numLines; ++line)
            EXPECT_EQ (restored.getInstanceCabEntry (line).name, names[line]) << "line " << line;

        // Kind 0 means that no warning is pending. A line that fell back to a default cabinet
        // would leave one, even if its name happened to match.
        EXPECT_EQ (restored.getFirstCabinetWarning().kind, 0) << restored.getFirstCabinetWarning().name;
    }

    juce::File impulse { kestrin::test::temporaryDataRoot().getChildFile ("persisted impulses/Room A.wav") };
    kestrin::test::TemporaryFolder presets;
};
}

TEST_F (CabinetPersistenceTest, APresetFileLoadsBackEveryKindOfCabinet)
{
    const auto file = presets.file ("every kind.ksn");
    juce::StringArray names;
    {
        // The source is destroyed before the restored processor is created, so the file is the
        // only link between the two.
        KestrinProcess source;
        names = chooseEveryKind (source);
        ASSERT_TRUE (source.getPresetManager().saveFile (file));
    }

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.contains ("value=\"" + names[0] + ".vlm\"")) << "built-ins are named by their cabinet";
    EXPECT_TRUE (text.contains ("value=\"" + names[1] + ".vlm\""));
    EXPECT_TRUE (text.contains ("value=\"" + juce::String (libraryCabinetName) + ".vlm\""));
    EXPECT_TRUE (text.contains ("value=\"" + impulse.getFullPathName() + "\""));

    KestrinProcess restored;
    prepare (restored);
    ASSERT_TRUE (restored.getPresetManager().loadPresetFile (file.getFullPathName()));
    expectCabinets (restored, names);
}

TEST_F (CabinetPersistenceTest, APluginStateRestoresEveryKindOfCabinet)
{
    juce::MemoryBlock state;
    juce::StringArray names;
    {
        KestrinProcess source;
        names = chooseEveryKind (source);
        source.getStateInformation (state);
    }

    KestrinProcess restored;
    prepare (restored);
    restored.setStateInformation (state.getData(), (int) state.getSize());
    expectCabinets (restored, names);

    // Saving again must give the same bytes, which also covers state that the cabinet names do not
    // show.
    juce::MemoryBlock again;
    restored.getStateInformation (again);
    EXPECT_EQ (again, state);
}

TEST_F (CabinetPersistenceTest, AnOlderPresetWithoutACabinetFileLoadsTheFirstCabinetQuietly)
{
    const auto file = presets.file ("older.ksn");
    {
        KestrinProcess source;
        chooseEveryKind (source);
        // Goes through a Preset object instead of saveFile so that one path can be emptied before
        // the XML is written.
        Preset preset;
        source.getPresetManager().savePreset (preset);
        preset.impulsePath[0] = {};   // what presets of built-in cabinets held before they were named
        preset.saveXml (file.getFullPathName());
    }

    KestrinProcess restored;
    prepare (restored);
    ASSERT_TRUE (restored.getPresetManager().loadPresetFile (file.getFullPathName()));
    EXPECT_EQ (restored.getInstanceCabEntry (0).name, gaBuiltInCabinets.getReference (0).name) << "the first library cabinet";
    EXPECT_EQ (restored.getInstanceCabEntry (2).name, libraryCabinetName);
    EXPECT_EQ (restored.getFirstCabinetWarning().kind, 0) << restored.getFirstCabinetWarning().name;
}

TEST_F (CabinetPersistenceTest, AStateSavedByANewObjectNamesTheCabinetsItsLinesPlay)
{
    juce::MemoryBlock state;
    juce::String first;
    {
        KestrinProcess fresh;   // saved before any message was handled
        first = gaBuiltInCabinets.getReference (0).name;
        // The reference must already name a cabinet file although nobody has chosen one and no
        // message has been dispatched. Otherwise the state saved next would hold nothing to
        // restore from.
        EXPECT_TRUE (fresh.getCabinetReference (0).endsWith ("/" + first + ".vlm")) << fresh.getCabinetReference (0);
        fresh.getStateInformation (state);
    }

    KestrinProcess restored;
    prepare (restored);
    restored.setStateInformation (state.getData(), (int) state.getSize());
    kestrin::test::dispatchPendingMessages();

    EXPECT_EQ (restored.getInstanceCabEntry (0).name, first);
    EXPECT_EQ (restored.getFirstCabinetWarning().kind, 0) << restored.getFirstCabinetWarning().name;
}

// Covers lines still on their initial cabinet, where no row was ever set. Each case arranges a
// source, saves it, and compares the name in the loaded preset with the cabinet that the restored
// line plays.
TEST_F (CabinetPersistenceTest, APresetNamesTheCabinetsOfLinesThatHaveNotChosenOneYet)
{
    const std::pair<const char*, std::function<void (KestrinProcess&)>> cases[] = {
        { "a new object before any message", [] (KestrinProcess&) {} },
        { "lines just added", [] (KestrinProcess& source)
          {
              kestrin::test::letLibraryArrive();
              source.setQuilletMode (false, false);
              source.setNumInstances (numLines, false);
          } },
    };

    for (const auto& [what, arrange] : cases)
    {
        const auto file = presets.file ("unchosen.ksn");
        int count = 0;
        {
            KestrinProcess source;
            arrange (source);
            count = source.getNumInstances();
            ASSERT_TRUE (source.getPresetManager().saveFile (file));
        }

        KestrinProcess restored;
        prepare (restored);
        ASSERT_TRUE (restored.getPresetManager().loadPresetFile (file.getFullPathName()));
        // The restored processor was prepared with four lines, so the load has to take over the
        // saved count. The check is fatal because the loop below reads that many lines.
        ASSERT_EQ (restored.getNumInstances(), count) << what;

        for (int line = 0; line < count; ++line)
        {
            int mode = -1;
            juce::String name;
            restored.getPresetManager().getReferenceCabinet (line, mode, name);
            EXPECT_EQ (name, restored.getInstanceCabEntry (line).name) << what << ", line " << line;
            // Two empty names would also be equal, so the name must be present as well.
            EXPECT_TRUE (name.isNotEmpty()) << what << ", line " << line;
        }
    }
}
