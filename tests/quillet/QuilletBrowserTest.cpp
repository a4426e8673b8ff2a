// The Quillet cabinet browser on the built-in cabinets: choosing and wrapping, the rows written
// only on a choice, the search and type filters, and favourites shared between plug-in objects.

#include "QuilletTestSupport.h"

#include "gui/GuiTestSupport.h"
#include "gui/KestPopupMenu.h"
#include "gui/KestrinDrawableButton.h"
#include "gui/SubMenuComboBox.h"
#include "foundation/SharedGlobals.h"
#include "library/FilterThread.h"
#include "library/LibraryFixtures.h"
#include "quillet/QuilletPictures.h"

#include <gtest/gtest.h>

using namespace kestrin::test;

namespace
{
// The three helpers read the filter thread's lists and serve as the reference for what the editor
// should show. Each cabinet test builds a harness, lets settleFilter finish, drives the editor
// through its methods or controls, and compares box, labels and host record with those lists. One
// position counts through both lists, the filtered entries first and the favourites after them,
// with -1 for a cabinet that is in neither. A change of search, type filter or favourites needs
// another settleFilter before lists or menus are read again.
int combinedCount (KestrinProcess& processor)
{
    auto lists = processor.getFilterThread().getLockedLists();
    return lists.filteredEntries->size() + lists.filteredFavourites->size();
}

// The index counts in the filtered entries alone and is not range-checked here. Callers that pass
// positions of the combined list rely on there being no favourites. The name is returned by value,
// so it stays usable after the lists are let go.
juce::String entryName (KestrinProcess& processor, int index)
{
    auto lists = processor.getFilterThread().getLockedLists();
    return lists.filteredEntries->getReference (index).name;
}

// Gives the cabinet's number in the whole library, which may differ from its filtered position.
// Host row 10 carries this number, not the position.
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
    settleFilter (*view.processor);
    const auto n = combinedCount (*view.processor);
    // With fewer than two cabinets the case that asks for position 1 would have no entry to land
    // on.
    ASSERT_GE (n, 2);

    // The position asked for, and the one it must become after wrapping.
    struct Case
    {
        int index, expected;
    };

    // With two cabinets the requests 2, -1, 0, 1 land on 0, 1, 0, 1. Each step after the first
    // therefore changes the cabinet, so none of them is skipped as a repeat.
    for (const auto c : { Case { n, 0 }, Case { -1, n - 1 }, Case { 0, 0 }, Case { 1, 1 } })
    {
        SCOPED_TRACE (c.index);
        view.host.clear();
        e.selectCabinetIndex (0, c.index);
        EXPECT_EQ (e.mCabIndex[0], c.expected);
        EXPECT_EQ (view.processor->getInstanceCabEntry (0).name, entryName (*view.processor, c.expected));
        // The row holds the library index in thousandths: library entry 3 is written as 0.003.
        EXPECT_FLOAT_EQ (view.value (10), 0.001f * (float) libraryIndex (*view.processor, c.expected));
        EXPECT_EQ (e.mCabBox[0]->getText(), entryName (*view.processor, c.expected));
        // Item ids are one above the position, because a ComboBox uses id 0 for no selection.
        EXPECT_EQ (e.mCabBox[0]->getSelectedId(), c.expected + 1);
    }

    // The box's id value after its last item wraps to the first.
    e.selectCabinetIndex (0, n - 1);
    e.mCabBox[0]->getSelectedIdAsValue() = n + 1;
    // A Value tells its listeners of a change asynchronously, so the handler is called directly
    // instead of waiting for the message.
    e.comboBoxChanged (e.mCabBox[0]);
    EXPECT_EQ (e.mCabIndex[0], 0);
    EXPECT_EQ (e.mCabBox[0]->getSelectedId(), 1);

    // A choice equal to the current cabinet writes nothing; neither does the timer.
    view.host.clear();
    // The wrap above left strip A on position 0, so this asks for the cabinet it already has.
    e.selectCabinetIndex (0, 0);
    // Twenty ticks also reach work that the timer does only on some of its ticks.
    view.tick (20);
    EXPECT_EQ (view.host.count ('v', 10), 0);
    EXPECT_EQ (view.host.count ('v', 59), 0);
    // Strip B's rows lie 70 above strip A's in the host's numbering, so these two counts look at
    // 80 and 129.
    EXPECT_EQ (view.host.count ('v', QuilletEditor::hostIndex (1, 10)), 0);
    EXPECT_EQ (view.host.count ('v', QuilletEditor::hostIndex (1, 59)), 0);
}

TEST (QuilletBrowser, ALinkedPairGivesTheChoiceToBothLines)
{
    QuilletHarness view (2, true);
    settleFilter (*view.processor);
    // Only strip A is told to choose; strip B's entry has to follow through the link.
    view.editor->selectCabinetIndex (0, 1);
    EXPECT_EQ (view.processor->getInstanceCabEntry (1).name, entryName (*view.processor, 1));
}

TEST (QuilletBrowser, ASearchThatExcludesTheCabinetShowsItsNameWithoutAnItem)
{
    QuilletHarness view;
    auto& e = *view.editor;
    settleFilter (*view.processor);
    e.selectCabinetIndex (0, 0);
    // Kept before the search, since the filtered list is empty afterwards and has no name left to
    // compare with.
    const auto name = view.processor->getInstanceCabEntry (0).name;

    e.mSearchField->setText ("nothing-is-called-this", true);
    settleFilter (*view.processor);
    // The search changes what is listed, not what is loaded: the position becomes -1 and no item
    // is selected, while the box still shows the name as plain text.
    EXPECT_EQ (e.mCabIndex[0], -1);
    EXPECT_EQ (e.mCabBox[0]->getSelectedId(), 0);
    EXPECT_EQ (e.mCabBox[0]->getText(), name);
    EXPECT_EQ (e.mSearchLabel->getText(), "0 available items");

    // The state is flipped rather than set, because setToggleState sends no notification when the
    // state stays the same.
    e.mClearButton->setToggleState (! e.mClearButton->getToggleState(), juce::sendNotificationSync);
    settleFilter (*view.processor);
    EXPECT_TRUE (e.mSearchField->isEmpty());
    // The position comes back without a new choice, found again from the cabinet that stayed
    // loaded.
    EXPECT_EQ (e.mCabIndex[0], 0);
    EXPECT_EQ (e.mSearchLabel->getText(), juce::String (combinedCount (*view.processor)) + " available items");
}

TEST (QuilletBrowser, ATypeFilterTurnedOffRemovesItsBranch)
{
    QuilletHarness view;
    auto& e = *view.editor;
    settleFilter (*view.processor);
    e.selectCabinetIndex (0, 0);

    // The built-in cabinets are all guitar cabinets: the menu opens on the guitar sizes.
    const auto sizes = itemTexts (e.mCabBox[0]->getMenu());
    // Two empty lists would also pass the comparison at the end, so the starting menu must hold
    // something.
    ASSERT_FALSE (sizes.isEmpty());
    EXPECT_FALSE (sizes.contains ("Guitar"));
    EXPECT_FALSE (sizes.contains ("Bass"));

    e.mGuitarFilter->setToggleState (false, juce::sendNotificationSync);
    settleFilter (*view.processor);
    // The menu is rebuilt only after the filter has settled; in the other order it could still be
    // made from the earlier lists.
    e.rebuildCabinetMenu (0);
    EXPECT_TRUE (itemTexts (e.mCabBox[0]->getMenu()).isEmpty());

    e.mGuitarFilter->setToggleState (true, juce::sendNotificationSync);
    settleFilter (*view.processor);
    e.rebuildCabinetMenu (0);
    // The whole list is compared, so the texts must return in their former order too.
    EXPECT_EQ (itemTexts (e.mCabBox[0]->getMenu()), sizes);
}

TEST (QuilletBrowser, AFavouriteAddedInOneEditorShowsInAnotherPlugInObject)
{
    QuilletHarness first;
    QuilletHarness second;
    settleFilter (*first.processor);
    settleFilter (*second.processor);
    first.editor->selectCabinetIndex (0, 0);

    // Row 2 is the centre row, the one that shows the strip's chosen cabinet.
    auto* favourite = first.editor->mFlycaseFavButton[0][2];
    // The synchronous notification runs the click's handling before the call returns, so the
    // tooltip can be checked straight away.
    favourite->setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (favourite->getTooltip(), "Remove from favorites");
    settleFilter (*first.processor);
    // Each processor has its own filter thread, so the second must settle as well before its menu
    // can show the change.
    settleFilter (*second.processor);

    second.editor->rebuildCabinetMenu (0);
    EXPECT_TRUE (itemTexts (second.editor->mCabBox[0]->getMenu()).contains ("Favorites"));

    // Taking the star off checks removal across both objects and leaves no favourite behind for
    // later tests.
    favourite->setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (favourite->getTooltip(), "Add to favorites");
    settleFilter (*first.processor);
    settleFilter (*second.processor);
    second.editor->rebuildCabinetMenu (0);
    EXPECT_FALSE (itemTexts (second.editor->mCabBox[0]->getMenu()).contains ("Favorites"));
}

TEST (QuilletBrowser, CabinetPicturesComeFromTheCabinetFolderOnlyForPlainNames)
{
    TemporaryFolder root;
    const auto cabinets = root / "cabinets";
    cabinets.createDirectory();

    // A red 40 x 60 front picture with a transparent left half, beside and outside the folder.
    juce::Image red (juce::Image::ARGB, 40, 60, true);
    red.clear ({ 20, 0, 20, 60 }, juce::Colours::red);
    juce::PNGImageFormat png;

    // The file of a front picture is the cabinet's name followed by F, without an extension.
    for (const auto& file : { cabinets.getChildFile ("PlainF"), root / "OutsideF" })
    {
        juce::FileOutputStream out (file);
        png.writeImageToStream (red, out);
    }

    QuilletHarness view (2);
    auto& e = *view.editor;
    // The folder is a global setting. The checks below are EXPECTs, which carry on after a
    // failure, so the line that restores it is reached.
    const auto savedFolder = gPluginCabinetsFolder.get();
    gPluginCabinetsFolder.set (cabinets.getFullPathName());
    const auto defaultFront = quilletPictures::get ("quillet_cab_front");

    struct Case
    {
        const char* name;
        bool fromFile;
    };

    // "../Outside" plus F would lead to the second file, which exists. Getting the default picture
    // there shows that the name was refused, not that the file was absent.
    for (const auto c : { Case { "Plain", true }, Case { "../OutsideF", false }, Case { "../Outside", false } })
    {
        SCOPED_TRACE (c.name);
        CabListEntry entry;
        entry.valid = true;
        entry.isCabinet = true;
        entry.location = 0;
        entry.type = 0;
        entry.name = c.name;
        view.processor->setInstanceCabEntry (entry, 0);
        e.showCabinetPicture (0, true);

        const auto shown = e.mCabMenuImage[0][0]->getImage();
        EXPECT_TRUE (shown.isValid());
        EXPECT_TRUE (e.mCabMenuImage[0][0]->isVisible());
        EXPECT_FALSE (e.mCabMenuImage[0][1]->isVisible());
        // The width tells which picture is shown, the drawn one being 40 pixels wide.
        EXPECT_EQ (shown.getWidth(), c.fromFile ? 40 : defaultFront.getWidth());

        // The default geometry: 76 cm over 208 pixels, standing 265 pixels above the floor line.
        const auto f = 76.0f / 208.0f * 3.0f;
        EXPECT_FLOAT_EQ (e.mCabPictureScale, f);
        // For the 40 x 60 picture f is about 1.096, which gives x 422, y 570, width 44 and height
        // 66. The top edge does not depend on the picture's height.
        const juce::Rectangle<int> expected (juce::roundToInt (444.0f - (float) shown.getWidth() / 2.0f * f),
                                             juce::roundToInt (860.0f - 265.0f * f),
                                             juce::roundToInt ((float) shown.getWidth() * f),
                                             juce::roundToInt ((float) shown.getHeight() * f));
        EXPECT_EQ (e.mCabMenuImage[0][0]->getBounds(), expected);

        if (c.fromFile)
        {
            // The bounds run from the first to the last opaque pixel, in unscaled picture pixels:
            // columns 20 to 39 and rows 0 to 59 give a width of 19 and a height of 59.
            EXPECT_EQ (e.mCabOpaqueBounds[0], juce::Rectangle<float> (20.0f, 0.0f, 19.0f, 59.0f));
        }
    }

    gPluginCabinetsFolder.set (savedFolder);
}

TEST (QuilletBrowser, AReopenedViewPlacesEachStripInTheFilteredList)
{
    QuilletHarness view;
    auto& e = *view.editor;
    settleFilter (*view.processor);
    searchLeavingStripAOut (view);
    ASSERT_EQ (e.combinedCabinetEntry (0).name, ceramicCabinet);

    QuilletEditor reopened (*view.processor);
    // Stopped at once, so what is checked below was placed by the constructor and not by a tick.
    reopened.stopTimer();
    EXPECT_EQ (reopened.mCabIndex[0], -1);
    EXPECT_EQ (reopened.mFlycaseCabLabel[0][2]->getText(), "The current cabinet does not appear in search results.");
    EXPECT_EQ (reopened.mCabBox[0]->getSelectedId(), 0);
    EXPECT_EQ (reopened.mCabIndex[1], 0);
    EXPECT_EQ (reopened.mFlycaseCabLabel[1][2]->getText(), ceramicCabinet);

    clearSearch (view);
}

TEST (QuilletBrowser, ACabinetTheHostChoosesBecomesTheCentreTheArrowsStepFrom)
{
    QuilletHarness view;
    auto& e = *view.editor;
    auto& p = *view.processor;
    settleFilter (p);
    // With exactly two cabinets the second is also the last, so one step onward has to wrap.
    ASSERT_EQ (combinedCount (p), 2);
    e.selectCabinetIndex (0, 0);
    e.setFlyCaseMode (0, 2);

    // The host, a preset or automation names the second cabinet.
    p.setParameterFromHost (10, 0.001f * (float) libraryIndex (p, 1));
    // Whatever the host's write posted is delivered before the tick, which then brings the
    // editor's position and label into line.
    dispatchPendingMessages();
    view.tick();
    ASSERT_EQ (p.getInstanceCabEntry (0).name, entryName (p, 1));
    EXPECT_EQ (e.mCabIndex[0], 1);
    EXPECT_EQ (e.mFlycaseCabLabel[0][2]->getText(), entryName (p, 1));

    // The next arrow steps on from there: past the end to the first cabinet.
    e.mArrowButtons[0][3]->triggerClick();
    // triggerClick only posts the click, so messages are run until the cabinet changes or two
    // seconds have passed.
    dispatchMessagesUntil ([&] { return p.getInstanceCabEntry (0).name == entryName (p, 0); }, 2000);
    EXPECT_EQ (p.getInstanceCabEntry (0).name, entryName (p, 0));
    EXPECT_EQ (e.mCabIndex[0], 0);
}

TEST (QuilletBrowser, TheStarOfARowMarksTheCabinetThatRowShows)
{
    QuilletHarness view;
    auto& e = *view.editor;
    auto& p = *view.processor;
    settleFilter (p);
    ASSERT_EQ (combinedCount (p), 2);

    // A line whose cabinet is not in the list: rows 1 and 3 show the list's last and first entries.
    auto gone = p.getInstanceCabEntry (0);
    // The copied entry passes as a loaded cabinet, but its name occurs in no list.
    gone.valid = gone.isCabinet = true;
    gone.location = 0;
    gone.name = "Gone Cabinet";
    p.setInstanceCabEntry (gone, 0);
    view.tick();
    ASSERT_EQ (e.mCabIndex[0], -1);
    e.setFlyCaseMode (0, 2);
    const auto above = e.mFlycaseCabLabel[0][1]->getText();
    ASSERT_EQ (above, entryName (p, 1));

    // Copies the names out and lets the lists go on return, so they are not held while the filter
    // runs again.
    const auto favourites = [&p]
    {
        juce::StringArray names;
        auto lists = p.getFilterThread().getLockedLists();
        for (const auto& entry : *lists.filteredFavourites)
            names.add (entry.name);
        return names;
    };

    e.mFlycaseFavButton[0][1]->setToggleState (true, juce::sendNotificationSync);
    settleFilter (p);
    // If the star acted on the loaded cabinet instead of the row's, this would read "Gone
    // Cabinet".
    EXPECT_EQ (favourites(), juce::StringArray (above));

    // Row 1 now shows that favourite at the end of the list; its star takes it off again.
    ASSERT_EQ (e.mFlycaseCabLabel[0][1]->getText(), above);
    // The list now holds three positions, so row 1 shows position 2, the favourite, where it
    // showed position 1 before. The text is the same but the entry behind it is not.
    e.mFlycaseFavButton[0][1]->setToggleState (false, juce::sendNotificationSync);
    settleFilter (p);
    EXPECT_TRUE (favourites().isEmpty());
}
