#include <gtest/gtest.h>

#include "library/LibraryRead.h"

#include "foundation/SettingsFile.h"
#include "foundation/SharedGlobals.h"
#include "processor/KestrinProcess.h"
#include "support/AudioFixtures.h"
#include "support/TestEnvironment.h"

namespace
{
juce::File impulseFolder (const juce::String& name)
{
    return kestrin::test::temporaryDataRoot().getChildFile ("user impulse lists").getChildFile (name);
}

/** Names the user impulse folder in the settings file while it lives, and puts the file back after. */
class ScopedUserImpulseSetting
{
public:
    explicit ScopedUserImpulseSetting (const juce::File& folder)
    {
        existed = settings.getFile().loadFileAsData (before);
        auto values = SettingsFile::defaultValues (juce::File (gMakerFolder.get()), std::nullopt);
        settings.load (values);
        values.userImpulseFolder = folder;
        EXPECT_TRUE (settings.save (values));
    }

    ~ScopedUserImpulseSetting()
    {
        if (existed)
            settings.getFile().replaceWithData (before.getData(), before.getSize());
        else
            settings.getFile().deleteFile();
    }

private:
    const SettingsFile settings = SettingsFile::standard();
    juce::MemoryBlock before;
    bool existed = false;
};

juce::StringArray lineImpulseNames (const KestrinProcess& processor, int line)
{
    juce::StringArray names;
    CabInfo impulse;

    for (int i = 0; i < processor.getLineImpulseCount (line); ++i)
        if (processor.getLineImpulse (line, i, impulse))
            names.add (impulse.name);

    return names;
}

class UserImpulseListsTest : public testing::Test
{
protected:
    KestrinProcess processor;   // sets up the folders the settings file lives in
};
}

TEST_F (UserImpulseListsTest, EveryLineListsTheSavedFolderFromConstruction)
{
    const auto folder = impulseFolder ("start");
    for (const auto* name : { "10.wav", "2.wav" })
        kestrin::test::writeImpulseWav (folder.getChildFile (name));

    const ScopedUserImpulseSetting setting (folder);
    KestrinProcess opened;

    for (int line = 0; line < opened.getNumInstances(); ++line)
        EXPECT_EQ (lineImpulseNames (opened, line), juce::StringArray ({ "2", "10" })) << "line " << line;

    // So the host can select the folder's first file by its cabinet number at once.
    kestrin::test::letLibraryArrive();
    EXPECT_EQ (opened.getCabinetNameForNumber (0, opened.getLibraryCabinetCount()), "2");
}

TEST_F (UserImpulseListsTest, AFileGivenAgainInOtherLetterCaseKeepsItsNumber)
{
    const auto lower = impulseFolder ("case").getChildFile ("take.wav");
    const auto upper = impulseFolder ("case").getChildFile ("TAKE.wav");
    kestrin::test::writeImpulseWav (lower);
    kestrin::test::writeImpulseWav (upper);

    kestrin::test::letLibraryArrive();
    const int listed = processor.getLineImpulseCount (1);
    const auto expected = 0.001f * (float) (processor.getLibraryCabinetCount() + listed);

    for (const auto& file : { lower, upper })
    {
        processor.loadInstanceCabinet (1, file.getFullPathName(), false);
        EXPECT_NEAR (processor.getParameter (70 + 10), expected, 1.0e-6f) << file.getFileName();
        EXPECT_EQ (processor.getFirstCabinetWarning().kind, 0) << file.getFileName();
    }

    EXPECT_EQ (processor.getLineImpulseCount (1), listed + 1);
}

TEST_F (UserImpulseListsTest, ALinePlayingAFileBelowTheFolderStillPlaysItAfterARescan)
{
    const auto folder = impulseFolder ("rescan");
    for (const auto* name : { "S1/a.wav", "S2/b.wav", "S2/c.wav", "S2/d.wav" })
        kestrin::test::writeImpulseWav (folder.getChildFile (name));

    const ScopedUserImpulseSetting setting (folder);
    KestrinProcess opened;
    kestrin::test::letLibraryArrive();

    const auto playedName = [&opened] {
        return opened.getCabinetNameForNumber (0, juce::roundToInt (opened.getParameter (10) * 1000.0f));
    };

    opened.loadInstanceCabinet (0, folder.getChildFile ("S2/d.wav").getFullPathName(), false);
    ASSERT_EQ (playedName(), "d");

    // The line's list becomes the files of the folder that holds d, where d has another place.
    opened.rescanUserImpulses();
    EXPECT_EQ (lineImpulseNames (opened, 0), juce::StringArray ({ "b", "c", "d" }));
    EXPECT_EQ (playedName(), "d");
}
