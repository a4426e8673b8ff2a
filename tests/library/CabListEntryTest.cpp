/*
 * Checks that a cabinet list entry starts out empty, returns to that state when cleared, copies by
 * value and sorts by name without regard to case. filledEntry gives a non-default value to all the
 * members expectCleared looks at, so one that clear() skipped would fail an expectation. The same
 * cleared state is what an out-of-range read of a list has to give.
 */
#include "library/CabListEntry.h"

#include <gtest/gtest.h>

namespace
{
void expectCleared (const CabListEntry& e)
{
    EXPECT_FALSE (e.valid || e.isCabinet || e.favourite);

    for (const auto index : { e.sizeIndex, e.type, e.location, e.libraryIndex, e.listIndex })
        EXPECT_EQ (index, -1);

    for (const auto* text : { &e.name, &e.sizeText, &e.path, &e.description, &e.studio })
        EXPECT_TRUE (text->isEmpty());

    EXPECT_TRUE (e.picture.isNull());
    EXPECT_TRUE (e.microphones.isEmpty() && e.categories.isEmpty());
}

// A member added to the entry needs a value here and a check in expectCleared, or clear() could
// miss it unnoticed.
CabListEntry filledEntry()
{
    CabListEntry e;
    e.valid = e.isCabinet = e.favourite = true;
    e.name = "Box";
    e.sizeIndex = e.type = e.location = e.libraryIndex = e.listIndex = 3;
    e.sizeText = "4x12";
    e.path = "/x";
    e.description = "d";
    e.studio = "s";
    e.picture = juce::Image (juce::Image::RGB, 2, 2, true);
    e.microphones.add ("m");
    e.categories.add ("c");
    return e;
}

TEST (CabListEntryTest, DefaultAndClearedEntriesAreCleared)
{
    expectCleared (CabListEntry());

    auto e = filledEntry();
    e.clear();
    expectCleared (e);
}

TEST (CabListEntryTest, CopiesAreIndependentButSharePictures)
{
    const auto original = filledEntry();
    auto copy = original;
    copy.name = "Other";
    copy.categories.add ("more");

    EXPECT_EQ (original.name, "Box");
    EXPECT_EQ (original.categories.size(), 1);
    // juce::Image compares equal when both refer to the same pixel data, so this fails if copying
    // an entry duplicated the picture.
    EXPECT_EQ (copy.picture, original.picture);
}

TEST (CabListEntryTest, OutOfRangeReadsGiveClearedEntries)
{
    const juce::Array<CabListEntry> list { filledEntry() };
    // With one element the only valid index is 0; juce::Array answers others with a
    // default-constructed element instead of failing.
    expectCleared (list[-1]);
    expectCleared (list[1]);
}

TEST (CabListEntryTest, SortsByNameIgnoringCase)
{
    juce::Array<CabListEntry> list;

    for (const auto* name : { "amp B", "Amp a", "amp c" })
    {
        CabListEntry e;
        e.name = name;
        list.add (e);
    }

    CabListEntry::NameOrder order;
    list.sort (order);
    EXPECT_EQ (list[0].name, "Amp a");
    EXPECT_EQ (list[1].name, "amp B");
    EXPECT_EQ (list[2].name, "amp c");
}
}
