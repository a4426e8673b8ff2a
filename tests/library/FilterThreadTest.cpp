/*
 * Runs a real FilterThread against a small cabinet library and a folder of impulse files, with the
 * test's own thread acting as the message thread. Control goes round in a loop: a test queues
 * settings or an update, pumps messages until the listener has counted the finished pass, then
 * reads the results through a locked view. A view must be released before another pass is awaited,
 * because the filter thread works on the same lists. The later tests hold requests back through
 * the owner's flag or stop the thread halfway through its work.
 */
#include "library/FilterThread.h"

#include "support/MessagePump.h"
#include "foundation/TraceLog.h"
#include "library/LibraryFixtures.h"

#include <gtest/gtest.h>

using namespace kestrin::test;

namespace
{
class TestOwner : public FilterThread::Owner
{
public:
    bool isCabinetLibraryReady() const override { return ready; }
    // Atomic because tests flip it while the filter thread is already running.
    std::atomic<bool> ready { true };
};

class PassCounter : public FilterThread::Listener
{
public:
    void filterThreadFinished (FilterThread*) override { ++passes; }
    // Begins at 0 in each test, since gtest builds a new fixture object per test; that is why
    // tests can compare it with absolute numbers.
    std::atomic<int> passes { 0 };
};

CabInfo cabinet (const char* name, int sizeCode, int kind)
{
    CabInfo c;
    c.name = name;
    c.sizeCode = sizeCode;
    c.kind = kind;
    return c;
}

// Positions matter here: libraryIndex is expected to be the place in this array, so the first
// "alpha" is 1 and the impulse files continue at 7 after these seven records. The size codes 40
// and 29 are the ones that end up under the size text " -- ".
juce::Array<CabInfo> testLibrary()
{
    auto zeta = cabinet ("Zeta", 6, 0);
    zeta.studio = "Abbey Lane";
    auto beta = cabinet ("Beta", 4, 0);
    beta.description = "warm  vintage";
    auto low = cabinet ("Low", 5, 1);
    low.categories.add ("Heavy");

    return { zeta, cabinet ("alpha", 4, 0), beta, low, cabinet ("Odd", 40, 0), cabinet ("Last", 29, 0), cabinet ("alpha", 6, 0) };
}

class FilterThreadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        {
            // The favourites are global and outlive a fixture, so entries left by an earlier test
            // would otherwise show up in the next one.
            const std::lock_guard<std::recursive_timed_mutex> guard (gFavouritesMutex);
            gaFavouriteEntries.clear();
        }

        // Three of these six are expected in the lists: a.WAV, b.Kir and Set/x.wav. The others
        // have a different extension, a leading dot, or a folder with a leading dot.
        for (const auto* name : { "a.WAV", "b.Kir", "c.txt", ".d.wav", "Set/x.wav", ".trash/y.wav" })
            (impulses / name).create();

        thread.setLocalCabinets (testLibrary());
        thread.setUserImpulseFolder (impulses.get().getFullPathName());
        // Registered before the thread starts, so that no pass can finish uncounted.
        thread.addListener (&counter);
        thread.startThread();
    }

    // Some tests have already stopped the thread themselves, so stop() has to accept a second
    // call.
    void TearDown() override { thread.stop(); }

    void pass (bool filterOnly)
    {
        // Read before the request goes out; read afterwards, a quick pass could already be
        // included and the wait would be for one pass too many.
        const int target = counter.passes + 1;
        thread.requestUpdate (filterOnly);
        // A failed ASSERT returns from pass() only, so the calling test still runs on to its own
        // checks.
        ASSERT_TRUE (dispatchMessagesUntil ([&] { return counter.passes >= target; }));
    }

    juce::StringArray filteredNames()
    {
        // The temporary view lives until the end of this statement, so the names are copied under
        // the lock and the lock is gone on return.
        return namesOf (*thread.getLockedLists().filteredEntries);
    }

    TemporaryFolder impulses;
    TestOwner owner;
    PassCounter counter;
    // Declared last and therefore destroyed first, while the owner and the listener it refers to
    // still exist.
    FilterThread thread { owner };
};

TEST_F (FilterThreadTest, CombinedListOrder)
{
    pass (false);
    const auto lists = thread.getLockedLists();
    const auto& all = *lists.allEntries;

    // The expected order is by type, then size index, then name regardless of case. "Zeta" (4x12)
    // thus comes before "Low" (2x12), because type 0 precedes type 1. The second "alpha" is
    // dropped although its size differs.
    EXPECT_EQ (namesOf (all), juce::StringArray ({ "Last", "Odd", "alpha", "Beta", "Zeta", "Low", "a.WAV", "b.Kir", "x.wav" }));
    EXPECT_EQ (*lists.sizeTexts, juce::StringArray ({ " -- ", "1x12", "2x12", "4x12" }));

    for (int i = 0; i < all.size(); ++i)
        EXPECT_EQ (all[i].listIndex, i) << all[i].name;

    EXPECT_EQ (all[0].sizeIndex, 0);
    EXPECT_EQ (all[1].sizeIndex, 0);
    EXPECT_EQ (all[2].libraryIndex, 1);   // the first "alpha" of the library stays
    EXPECT_EQ (all[2].sizeIndex, 1);
    EXPECT_EQ (all[6].libraryIndex, 7);
    EXPECT_EQ (all[8].libraryIndex, 9);
    EXPECT_EQ (all[8].path, impulses.get().getChildFile ("Set/x.wav").getFullPathName());
    EXPECT_FALSE (all[0].picture.isNull());
}

TEST_F (FilterThreadTest, SearchText)
{
    pass (false);

    // Words are matched separately, in any case, and all must be found: "4X12 abbey" joins a size
    // text with a studio, while "abbey low" fits no single entry. The folder name "Set" is not
    // searched. Two spaces alone find only "Beta", whose description contains a double space.
    const std::pair<const char*, juce::StringArray> cases[] = {
        { "", { "Last", "Odd", "alpha", "Beta", "Zeta", "Low", "a.WAV", "b.Kir", "x.wav" } },
        { "4X12 abbey", { "Zeta" } },
        { " vintage ", { "Beta" } },
        { "heavy", { "Low" } },
        { "BASS", { "Low" } },
        { "user", { "a.WAV", "b.Kir", "x.wav" } },
        { "Computer", { "a.WAV", "b.Kir", "x.wav" } },
        { "Set", {} },
        { "wav", { "a.WAV", "x.wav" } },
        { "guitar  --", { "Last", "Odd" } },
        { "  ", { "Beta" } },
        { "abbey low", {} },
    };

    for (const auto& [text, expected] : cases)
    {
        thread.setSearchText (text);
        pass (true);
        EXPECT_EQ (filteredNames(), expected) << "search \"" << text << "\"";
        EXPECT_EQ (thread.getSearchText(), text);
    }
}

TEST_F (FilterThreadTest, TogglesAndProfileFavourites)
{
    {
        // The enclosing block ends this view before pass() starts waiting.
        auto lists = thread.getLockedLists();
        CabListEntry low, wrongType, userFile;
        low.name = "Low";
        low.type = 1;
        // The library has "Zeta" as type 0, so a favourite of type 1 with that name must match
        // nothing.
        wrongType.name = "Zeta";
        wrongType.type = 1;
        userFile.name = "b.Kir";
        userFile.type = 2;
        // The upper-case path must still lead to b.Kir, so paths are compared without regard to
        // case.
        userFile.path = impulses.get().getChildFile ("b.Kir").getFullPathName().toUpperCase();
        lists.profileFavourites->addArray ({ low, wrongType, userFile });
    }

    pass (false);
    EXPECT_EQ (namesOf (*thread.getLockedLists().favouriteEntries), juce::StringArray ("Low", "b.Kir"));
    EXPECT_EQ (namesOf (*thread.getLockedLists().filteredFavourites), juce::StringArray ("Low", "b.Kir"));

    thread.setTypeFilter (1, false);
    thread.setTypeFilter (2, false);
    // There is no type 5: setting it must change nothing, and reading it back gives false.
    thread.setTypeFilter (5, false);
    pass (true);

    const auto lists = thread.getLockedLists();
    EXPECT_TRUE (lists.filteredFavourites->isEmpty());
    EXPECT_TRUE (lists.filteredImpulsePaths->isEmpty());
    EXPECT_EQ (namesOf (*lists.filteredEntries), juce::StringArray ({ "Last", "Odd", "alpha", "Beta", "Zeta" }));
    EXPECT_EQ (namesOf (*lists.filteredCabinets), namesOf (*lists.filteredEntries));
    EXPECT_TRUE (thread.getTypeFilter (0));
    EXPECT_FALSE (thread.getTypeFilter (1));
    EXPECT_FALSE (thread.getTypeFilter (5));
}

TEST_F (FilterThreadTest, ToggledTwiceLeavesFavouritesAsTheyWere)
{
    pass (false);
    // A copy, so it stays usable after the view is gone. Position 1 of the combined order is
    // "Odd".
    const auto entry = (*thread.getLockedLists().allEntries)[1];

    EXPECT_EQ (thread.toggleFavourite (entry), 0);
    EXPECT_TRUE ((*thread.getLockedLists().allEntries)[1].favourite);
    EXPECT_EQ (namesOf (*thread.getLockedLists().favouriteEntries), juce::StringArray ("Odd"));

    EXPECT_TRUE (thread.isEntryAvailable (entry));
    EXPECT_FALSE ((*thread.getLockedLists().allEntries)[1].favourite);
    EXPECT_TRUE (thread.getLockedLists().favouriteEntries->isEmpty());

    // The return value is 0 here too, just as for a listed entry, so only the trace line with -1
    // tells the two cases apart.
    CabListEntry unlisted;
    unlisted.name = "Nowhere";
    EXPECT_EQ (thread.toggleFavourite (unlisted), 0);
    EXPECT_TRUE (getTraceLogText().contains ("FilterThread Err 05 Arg = -1"));
}

TEST_F (FilterThreadTest, RequestsWaitForTheLibraryInOrder)
{
    owner.ready = false;
    thread.setTypeFilter (0, false);
    thread.requestUpdate (false);
    // Leaves the thread time to run a pass it should not run; without the pause, a count of 0
    // would prove little.
    juce::Thread::sleep (100);
    dispatchPendingMessages();

    EXPECT_EQ (counter.passes, 0);
    EXPECT_TRUE (thread.getTypeFilter (0));

    owner.ready = true;
    ASSERT_TRUE (dispatchMessagesUntil ([this] { return counter.passes == 1; }));
    EXPECT_FALSE (thread.getTypeFilter (0));
    EXPECT_EQ (thread.getPassKind(), FilterThread::passFull);
    // The toggle was queued ahead of the update, so this first pass already leaves out the type 0
    // cabinets.
    EXPECT_EQ (filteredNames(), juce::StringArray ({ "Low", "a.WAV", "b.Kir", "x.wav" }));

    // Two equal requests must give two passes, taking the count from 1 to 3; merging them would
    // leave it at 2.
    thread.requestUpdate (true);
    thread.requestUpdate (true);
    ASSERT_TRUE (dispatchMessagesUntil ([this] { return counter.passes == 3; }));
    EXPECT_EQ (thread.getPassKind(), FilterThread::passFilterOnly);
}

TEST_F (FilterThreadTest, StopBeforeTheLibraryIsReady)
{
    owner.ready = false;
    thread.requestUpdate (false);
    thread.stop();

    EXPECT_FALSE (thread.isThreadRunning());
    dispatchPendingMessages();
    EXPECT_EQ (counter.passes, 0);
}

TEST_F (FilterThreadTest, StopWhileAViewIsHeld)
{
    pass (false);
    auto lists = thread.getLockedLists();
    thread.requestUpdate (false);
    // The view is still held at this point, so stop() must return without waiting for its release.
    thread.stop();

    EXPECT_FALSE (thread.isThreadRunning());
    lists.release();
    dispatchPendingMessages();
    EXPECT_EQ (counter.passes, 1);
}

TEST_F (FilterThreadTest, StopWhileWaitingForTheMessageThread)
{
    thread.requestUpdate (false);
    // Once the call is pending, the filter thread depends on this thread to dispatch it. Stopping
    // now must also withdraw the call, or the dispatch below would still count a pass.
    ASSERT_TRUE (waitUntil ([this] { return EventLoopCaller::getInstance()->hasPendingCall (&thread); }));
    thread.stop();

    dispatchPendingMessages();
    EXPECT_EQ (counter.passes, 0);
}
}

TEST_F (FilterThreadTest, RequestedSettingsIncludeTheQueuedRequests)
{
    // With the library not ready, the requests stay queued and their combined effect can be read.
    // Type 1 goes off and on again and ends true, type 7 is out of range and has no effect, and
    // the later of the two search texts wins.
    owner.ready = false;
    thread.setTypeFilter (1, false);
    thread.setTypeFilter (7, false);
    thread.setLocationFilter (0, false);
    thread.setSearchText ("first");
    thread.setSearchText ("alpha");
    thread.setTypeFilter (1, true);
    thread.setTypeFilter (2, false);

    const auto queued = thread.getRequestedSettings();
    EXPECT_EQ (queued.typeToggles, (std::array<bool, 3> { { true, true, false } }));
    EXPECT_EQ (queued.locationToggles, (std::array<bool, 2> { { false, true } }));
    EXPECT_EQ (queued.searchText, "alpha");
    EXPECT_TRUE (thread.getTypeFilter (2)) << "the getters report what the thread has taken";
    EXPECT_EQ (thread.getSearchText(), "");

    owner.ready = true;
    pass (true);
    EXPECT_FALSE (thread.getTypeFilter (2));
    EXPECT_FALSE (thread.getLocationFilter (0));
    EXPECT_EQ (thread.getSearchText(), "alpha");
    EXPECT_EQ (thread.getRequestedSettings().typeToggles, queued.typeToggles);
}
