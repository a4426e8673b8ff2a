/*
 * Checks that settings survive a save and restore, both inside a processor's state and in the
 * settings file that later processors read. The first test saves filter toggles and search text
 * from one processor, restores them into another and waits for the filter thread to list by them.
 * The second follows the Quillet mode through a chain of processors, each destroyed before the
 * next is built. Filter results arrive through the message loop, so the tests pump messages until
 * the expected pass has been reported.
 */
#include <gtest/gtest.h>

#include "library/LibraryRead.h"

#include "foundation/SharedGlobals.h"
#include "processor/KestrinProcess.h"
#include "support/MessagePump.h"
#include "support/TestEnvironment.h"

namespace
{
juce::StringArray filteredNames (FilterThread& filter)
{
    juce::StringArray names;
    // The lists are reached through pointers, so this object is held until the names have been
    // copied out.
    auto lists = filter.getLockedLists();

    for (const auto& entry : *lists.filteredEntries)
        names.add (entry.name);

    return names;
}

/** Records what each pass of a filter thread listed and the search text it used. */
class PassRecorder : public FilterThread::Listener
{
public:
    // Keeps a reference and unregisters on destruction, so a recorder must be declared after the
    // processor that owns the thread and go before it.
    explicit PassRecorder (FilterThread& thread) : filter (thread) { filter.addListener (this); }
    ~PassRecorder() override { filter.removeListener (this); }

    void filterThreadFinished (FilterThread*) override
    {
        // The thread takes no request while its listeners run, so this is the text the pass used.
        searchText = filter.getSearchText();
        listed = filteredNames (filter);
    }

    /** What the next pass that used searchText listed; a pass must have been requested. */
    juce::StringArray listedWith (const juce::String& text)
    {
        // Clears the last result with a marker that no test searches for. Without it, a wait for
        // an empty search text could be met at once by an earlier pass.
        searchText = "\x01";
        EXPECT_TRUE (kestrin::test::dispatchMessagesUntil ([&] { return searchText == text; }));
        return listed;
    }

private:
    FilterThread& filter;
    juce::String searchText { "\x01" };
    juce::StringArray listed;
};

juce::MemoryBlock stateOf (KestrinProcess& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

juce::String savedQuilletMode()
{
    const auto settings = juce::parseXML (juce::File (gPluginFolder.get()).getChildFile ("Kestrin Velmora.cfg"));
    const auto* mode = settings != nullptr ? settings->getChildByName ("QuilletMode") : nullptr;
    // A missing file and a missing element both give "(none)", which cannot be mistaken for a
    // saved "0" or "1".
    return mode != nullptr ? mode->getStringAttribute ("value") : juce::String ("(none)");
}
}

TEST (RestoredSettings, FilterTogglesAndSearchTextReachTheFilterThreadAndTheNextState)
{
    // A short-lived processor is built first so that the cabinet table is filled. The search text
    // is the word between the first and second space of the name, so \"A B C\" would give \"B\"; a
    // name without a space gives an empty text and stops the test below.
    const auto second = [] { KestrinProcess p; return gaBuiltInCabinets.getReference (1).name; }();
    const auto search = second.fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false);
    ASSERT_TRUE (search.isNotEmpty());

    juce::MemoryBlock saved;
    {
        KestrinProcess source;
        kestrin::test::letLibraryArrive();
        auto& filter = source.getFilterThread();
        filter.setTypeFilter (1, false);
        filter.setTypeFilter (2, false);
        filter.setLocationFilter (1, false);
        filter.setSearchText (search);
        saved = stateOf (source);   // requested settings count before the thread took them
    }

    KestrinProcess restored;
    auto& filter = restored.getFilterThread();
    PassRecorder passes (filter);
    kestrin::test::letLibraryArrive();
    filter.requestUpdate (true);
    // Kept as the yardstick for the unfiltered list at the end of the test.
    const auto before = passes.listedWith ({});
    ASSERT_GT (before.size(), 1) << "every cabinet is listed by default";

    restored.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (stateOf (restored), saved) << "a save straight after the restore keeps the settings";

    EXPECT_EQ (passes.listedWith (search), juce::StringArray (second));
    EXPECT_TRUE (filter.getTypeFilter (0));
    EXPECT_FALSE (filter.getTypeFilter (1));
    EXPECT_FALSE (filter.getTypeFilter (2));
    EXPECT_TRUE (filter.getLocationFilter (0));
    EXPECT_FALSE (filter.getLocationFilter (1));
    EXPECT_EQ (stateOf (restored), saved);

    filter.setSearchText ({});
    // Type 1 and location 1 stay off, so the full list comes back as long as no listed cabinet
    // depends on either of them.
    filter.setTypeFilter (2, true);
    filter.requestUpdate (true);
    EXPECT_EQ (passes.listedWith ({}), before);
    EXPECT_NE (stateOf (restored), saved) << "the state follows what the filter thread holds";
}

TEST (RestoredSettings, AQuilletProjectRestoredMakesTheNextNewObjectOpenInQuilletMode)
{
    // With no settings file the first processor opens in Quillet mode, which the saved project
    // needs.
    kestrin::test::removePluginSettings();

    juce::MemoryBlock quilletProject;
    {
        KestrinProcess source;
        ASSERT_TRUE (source.isQuilletMode());
        quilletProject = stateOf (source);
    }

    {
        KestrinProcess simulation;
        simulation.setQuilletMode (false, false);
        ASSERT_EQ (savedQuilletMode(), "0");
    }

    {
        KestrinProcess opened;
        ASSERT_FALSE (opened.isQuilletMode()) << "a new object opens in the saved mode";
        opened.setStateInformation (quilletProject.getData(), (int) quilletProject.getSize());
        EXPECT_TRUE (opened.isQuilletMode());
        EXPECT_EQ (savedQuilletMode(), "1");
    }

    KestrinProcess next;
    EXPECT_TRUE (next.isQuilletMode());
    // Leaves no saved mode behind for tests that run later in the same data folder.
    kestrin::test::removePluginSettings();
}
