/*
 * Checks the lists of user impulse files that each line offers, how files in them are numbered,
 * and that shared favourites survive the choice of a folder. Tests write small WAV files, point
 * the settings file at their folder and then build a processor, which reads that setting as it is
 * constructed. Library data and filter passes arrive later through the message loop, so the tests
 * pump messages before they rely on either. Files and settings are shared between tests, so
 * changes to the settings and favourites are undone at the end.
 */
#include <gtest/gtest.h>

#include "library/LibraryRead.h"

#include "foundation/SettingsFile.h"
#include "foundation/SharedGlobals.h"
#include "library/UsersInfo.h"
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
        // The old bytes are read before anything is saved. If there was no file, existed stays
        // false and the destructor deletes the one made here.
        existed = settings.getFile().loadFileAsData (before);
        auto values = SettingsFile::defaultValues (juce::File (gMakerFolder.get()), std::nullopt);
        // Loaded over the defaults, so that saving changes the impulse folder and keeps the other
        // settings that load read.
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

class PassCounter : public FilterThread::Listener
{
public:
    explicit PassCounter (FilterThread& thread) : filter (thread) { filter.addListener (this); }
    ~PassCounter() override { filter.removeListener (this); }
    void filterThreadFinished (FilterThread*) override { ++passes; }

    FilterThread& filter;
    int passes = 0;
};

juce::StringArray sharedFavouriteNames (FilterThread& filter)
{
    juce::StringArray names;
    auto lists = filter.getLockedLists();

    for (const auto& entry : *lists.favouriteEntries)
        names.add (entry.name);

    return names;
}

/** Toggles a favourite as the editors do: under a view, then saved to the profile. */
void toggleAndSave (FilterThread& filter, const CabListEntry& entry)
{
    // Held across both calls, so the favourites saved are the ones this toggle left.
    auto lists = filter.getLockedLists();
    filter.toggleFavourite (entry);
    UsersInfo::getInstance().saveFavourites (*lists.favouriteEntries);
}

/** Pumps until the filter thread has finished and started no pass for 300 ms, so no pass
    asked for earlier (the library's arrival, a settings read) is still to come. */
bool filterSettles (const FilterThread& filter, const PassCounter& counter)
{
    for (int round = 0; round < 40; ++round)
    {
        const int before = counter.passes;
        // The condition is never met, so each round pumps for the full 300 ms. Forty rounds limit
        // the wait to about 12 seconds.
        kestrin::test::dispatchMessagesUntil ([] { return false; }, 300);

        // Both checks are needed: a pass still running leaves the count unchanged, but the state
        // shows that it has not finished.
        if (counter.passes == before && filter.getState() == FilterThread::passFinished)
            return true;
    }

    return false;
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
    // The names tell number order from plain text order, which would put \"10\" before \"2\".
    for (const auto* name : { "10.wav", "2.wav" })
        kestrin::test::writeImpulseWav (folder.getChildFile (name));

    // Must come before the processor that is to read it. Being declared first, it also puts the
    // settings file back after that processor is gone.
    const ScopedUserImpulseSetting setting (folder);
    KestrinProcess opened;

    for (int line = 0; line < opened.getNumInstances(); ++line)
        EXPECT_EQ (lineImpulseNames (opened, line), juce::StringArray ({ "2", "10" })) << "line " << line;

    // So the host can select the folder's first file by its cabinet number at once.
    kestrin::test::letLibraryArrive();
    // Library cabinets take the numbers from 0 up, so their count is the number of the first user
    // impulse.
    EXPECT_EQ (opened.getCabinetNameForNumber (0, opened.getLibraryCabinetCount()), "2");
}

TEST_F (UserImpulseListsTest, AFileGivenAgainInOtherLetterCaseKeepsItsNumber)
{
    const auto lower = impulseFolder ("case").getChildFile ("take.wav");
    const auto upper = impulseFolder ("case").getChildFile ("TAKE.wav");
    kestrin::test::writeImpulseWav (lower);
    // Both spellings are written so that each path exists on a file system that tells letter case
    // apart.
    kestrin::test::writeImpulseWav (upper);

    kestrin::test::letLibraryArrive();
    const int listed = processor.getLineImpulseCount (1);
    // A new impulse goes to the end of the line's list. With 50 library cabinets and 3 impulses
    // listed it would get number 53, stored as 0.053.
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
        // The parameter holds the cabinet number in thousandths, and rounding removes the float
        // error before the name is looked up.
        return opened.getCabinetNameForNumber (0, juce::roundToInt (opened.getParameter (10) * 1000.0f));
    };

    opened.loadInstanceCabinet (0, folder.getChildFile ("S2/d.wav").getFullPathName(), false);
    ASSERT_EQ (playedName(), "d");

    // The line's list becomes the files of the folder that holds d, where d has another place.
    opened.rescanUserImpulses();
    EXPECT_EQ (lineImpulseNames (opened, 0), juce::StringArray ({ "b", "c", "d" }));
    EXPECT_EQ (playedName(), "d");
}

TEST_F (UserImpulseListsTest, FavouritesToggledBeforeAFolderIsChosenStayFavourites)
{
    const auto chosen = impulseFolder ("chosen");
    chosen.createDirectory();
    const ScopedUserImpulseSetting setting (chosen);
    auto& filter = processor.getFilterThread();
    PassCounter counter (filter);
    // Lets the passes caused by the library's arrival run out, so that the pass counted further
    // down comes from choosing the folder.
    kestrin::test::letLibraryArrive();
    ASSERT_TRUE (filterSettles (filter, counter));

    // Takes a copy, because the lists obtained here are released at the end of the statement.
    const auto entry = filter.getLockedLists().allEntries->getFirst();
    ASSERT_TRUE (entry.valid);
    // An entry that is already a favourite is first switched off, so that the toggle below makes
    // it one in either case.
    if (sharedFavouriteNames (filter).contains (entry.name))
        toggleAndSave (filter, entry);

    toggleAndSave (filter, entry);
    ASSERT_TRUE (sharedFavouriteNames (filter).contains (entry.name));

    // Read before the folder is chosen, so a pass that finishes quickly is still counted as new.
    const int passes = counter.passes;
    processor.useChosenUserImpulseFolder (chosen.getFullPathName());
    ASSERT_TRUE (kestrin::test::dispatchMessagesUntil ([&] { return counter.passes > passes && filter.getState() == FilterThread::passFinished; }));

    EXPECT_TRUE (sharedFavouriteNames (filter).contains (entry.name));
    // Toggles the entry off again, so the saved profile does not keep it for other tests.
    toggleAndSave (filter, entry);
}
