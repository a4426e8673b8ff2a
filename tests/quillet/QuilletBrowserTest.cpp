// The Quillet cabinet browser on the built-in cabinets: choosing and wrapping, the rows written
// only on a choice, the search and type filters, and favourites shared between plug-in objects.

#include "QuilletTestSupport.h"

#include "gui/KestPopupMenu.h"
#include "gui/KestrinDrawableButton.h"
#include "gui/SubMenuComboBox.h"
#include "library/FilterThread.h"

#include <gtest/gtest.h>

using namespace kestrin::test;

namespace
{
juce::StringArray itemTexts (const KestPopupMenu& menu)
{
    juce::StringArray texts;

    for (int i = 0; i < menu.getNumItems(); ++i)
        if (! menu.getItem (i)->isSeparator)
            texts.add (menu.getItem (i)->text);

    return texts;
}

/** Lets the processor's filter passes run out and their events reach the view. */
void settle (KestrinProcess& processor)
{
    auto& filter = processor.getFilterThread();

    for (int round = 0; round < 3; ++round)
    {
        dispatchMessagesUntil ([&] { return ! filter.isFiltering(); }, 5000);
        dispatchMessagesUntil ([&] { return filter.isFiltering(); }, 20);
    }

    dispatchMessagesUntil ([&] { return ! filter.isFiltering(); }, 5000);
    dispatchPendingMessages();
}

int combinedCount (KestrinProcess& processor)
{
    auto lists = processor.getFilterThread().getLockedLists();
    return lists.filteredEntries->size() + lists.filteredFavourites->size();
}

juce::String entryName (KestrinProcess& processor, int index)
{
    auto lists = processor.getFilterThread().getLockedLists();
    return lists.filteredEntries->getReference (index).name;
}

int libraryIndex (KestrinProcess& processor, int index)
{
    auto lists = processor.getFilterThread().getLockedLists();
    return lists.filteredEntries->getReference (index).libraryIndex;
}
}

TEST (QuilletBrowser, ChoicesWrapAndWriteTheCabinetRowsOnlyOnAChoice)
{
    QuilletHarness view;
    auto& e = *view.editor;
    settle (*view.processor);
    const auto n = combinedCount (*view.processor);
    ASSERT_GE (n, 2);

    struct Case
    {
        int index, expected;
    };

    for (const auto c : { Case { n, 0 }, Case { -1, n - 1 }, Case { 0, 0 }, Case { 1, 1 } })
    {
        SCOPED_TRACE (c.index);
        view.host.clear();
        e.selectCabinetIndex (0, c.index);
        EXPECT_EQ (e.mCabIndex[0], c.expected);
        EXPECT_EQ (view.processor->getInstanceCabEntry (0).name, entryName (*view.processor, c.expected));
        EXPECT_FLOAT_EQ (view.value (10), 0.001f * (float) libraryIndex (*view.processor, c.expected));
        EXPECT_EQ (e.mCabBox[0]->getText(), entryName (*view.processor, c.expected));
        EXPECT_EQ (e.mCabBox[0]->getSelectedId(), c.expected + 1);
    }

    // The box's id value after its last item wraps to the first.
    e.selectCabinetIndex (0, n - 1);
    e.mCabBox[0]->getSelectedIdAsValue() = n + 1;
    e.comboBoxChanged (e.mCabBox[0]);
    EXPECT_EQ (e.mCabIndex[0], 0);
    EXPECT_EQ (e.mCabBox[0]->getSelectedId(), 1);

    // A choice equal to the current cabinet writes nothing; neither does the timer.
    view.host.clear();
    e.selectCabinetIndex (0, 0);
    view.tick (20);
    EXPECT_EQ (view.host.count ('v', 10), 0);
    EXPECT_EQ (view.host.count ('v', 59), 0);
    EXPECT_EQ (view.host.count ('v', QuilletEditor::hostIndex (1, 10)), 0);
    EXPECT_EQ (view.host.count ('v', QuilletEditor::hostIndex (1, 59)), 0);
}

TEST (QuilletBrowser, ALinkedPairGivesTheChoiceToBothLines)
{
    QuilletHarness view (2, true);
    settle (*view.processor);
    view.editor->selectCabinetIndex (0, 1);
    EXPECT_EQ (view.processor->getInstanceCabEntry (1).name, entryName (*view.processor, 1));
}

TEST (QuilletBrowser, ASearchThatExcludesTheCabinetShowsItsNameWithoutAnItem)
{
    QuilletHarness view;
    auto& e = *view.editor;
    settle (*view.processor);
    e.selectCabinetIndex (0, 0);
    const auto name = view.processor->getInstanceCabEntry (0).name;

    e.mSearchField->setText ("nothing-is-called-this", true);
    settle (*view.processor);
    EXPECT_EQ (e.mCabIndex[0], -1);
    EXPECT_EQ (e.mCabBox[0]->getSelectedId(), 0);
    EXPECT_EQ (e.mCabBox[0]->getText(), name);
    EXPECT_EQ (e.mSearchLabel->getText(), "0 available items");

    e.mClearButton->setToggleState (! e.mClearButton->getToggleState(), juce::sendNotificationSync);
    settle (*view.processor);
    EXPECT_TRUE (e.mSearchField->isEmpty());
    EXPECT_EQ (e.mCabIndex[0], 0);
    EXPECT_EQ (e.mSearchLabel->getText(), juce::String (combinedCount (*view.processor)) + " available items");
}

TEST (QuilletBrowser, ATypeFilterTurnedOffRemovesItsBranch)
{
    QuilletHarness view;
    auto& e = *view.editor;
    settle (*view.processor);
    e.selectCabinetIndex (0, 0);

    // The built-in cabinets are all guitar cabinets: the menu opens on the guitar sizes.
    const auto sizes = itemTexts (e.mCabBox[0]->getMenu());
    ASSERT_FALSE (sizes.isEmpty());
    EXPECT_FALSE (sizes.contains ("Guitar"));
    EXPECT_FALSE (sizes.contains ("Bass"));

    e.mGuitarFilter->setToggleState (false, juce::sendNotificationSync);
    settle (*view.processor);
    e.rebuildCabinetMenu (0);
    EXPECT_TRUE (itemTexts (e.mCabBox[0]->getMenu()).isEmpty());

    e.mGuitarFilter->setToggleState (true, juce::sendNotificationSync);
    settle (*view.processor);
    e.rebuildCabinetMenu (0);
    EXPECT_EQ (itemTexts (e.mCabBox[0]->getMenu()), sizes);
}

TEST (QuilletBrowser, AFavouriteAddedInOneEditorShowsInAnotherPlugInObject)
{
    QuilletHarness first;
    QuilletHarness second;
    settle (*first.processor);
    settle (*second.processor);
    first.editor->selectCabinetIndex (0, 0);

    auto* favourite = first.editor->mFlycaseFavButton[0][2];
    favourite->setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (favourite->getTooltip(), "Remove from favorites");
    settle (*first.processor);
    settle (*second.processor);

    second.editor->rebuildCabinetMenu (0);
    EXPECT_TRUE (itemTexts (second.editor->mCabBox[0]->getMenu()).contains ("Favorites"));

    favourite->setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (favourite->getTooltip(), "Add to favorites");
    settle (*first.processor);
    settle (*second.processor);
    second.editor->rebuildCabinetMenu (0);
    EXPECT_FALSE (itemTexts (second.editor->mCabBox[0]->getMenu()).contains ("Favorites"));
}
