// The cabinet panel's cabinet menu, stepping, user impulses and favourites, on the built-in
// cabinets and user impulse files written into the test's own impulse folder.
#include "editor/PanelTestSupport.h"

#include "gui/KestrinDrawableButton.h"
#include "gui/KestrinSlider.h"
#include "library/FilterThread.h"
#include "library/UsersInfo.h"
#include "library/LibraryFixtures.h"
#include "support/AudioFixtures.h"

using kestrin::test::itemTexts;
using kestrin::test::PanelFixture;

namespace
{
// The arrows share the name "Arrows", so they are told apart by their "Arrow" property. In this
// file 2 steps back and 3 steps forward in the cabinet list. The search covers the direct children
// and gives null if none matches.
juce::Component* arrow (KestrinEditor& panel, int index)
{
    for (auto* child : panel.getChildren())
        if (child->getName() == "Arrows" && (int) child->getProperties()["Arrow"] == index)
            return child;
    return nullptr;
}

// ImpulseFolderSettings stands first among the bases, so it is constructed before PanelFixture and
// destroyed after it. Tests that need a user impulse call addImpulse, then rescan to bring the
// file into the lists, and open the panel after that.
class CabinetMenuTest : public kestrin::test::ImpulseFolderSettings, public PanelFixture
{
protected:
    // This body runs before the bases are destroyed, so the processor and its filter thread can
    // still be used. The files are deleted first and the rescan follows, so that the lists drop
    // them too. A test that wrote nothing skips the wait.
    ~CabinetMenuTest() override
    {
        for (const auto& file : written)
            file.deleteFile();
        if (! written.isEmpty())
            rescan();
    }

    juce::File impulseFolder() { return folder; }

    // Writing the file does not put it into the lists; a rescan has to follow. The file is
    // remembered so that the destructor can delete it.
    void addImpulse (const juce::String& name)
    {
        const auto file = impulseFolder().getChildFile (name);
        kestrin::test::writeImpulseWav (file);
        written.add (file);
    }

    // Compares the file name without its folder and looks in the filtered entries, so an impulse
    // hidden by the current filters counts as absent. The locked lists stay in a local while the
    // loop reads through their pointer.
    bool listsHoldImpulse (const juce::String& fileName)
    {
        auto lists = processor.getFilterThread().getLockedLists();
        for (const auto& e : *lists.filteredEntries)
            if (! e.isCabinet && juce::File (e.path).getFileName() == fileName)
                return true;
        return false;
    }

    /** Lets every posted filter request run, then until the lists pass the check, and rebuilds the menus. */
    void settle (const std::function<bool()>& listsReady = [] { return true; })
    {
        auto& filter = processor.getFilterThread();
        // A timeout is not reported here: the wait just ends, and the test's own checks have to
        // show the missing result.
        kestrin::test::dispatchMessagesUntil ([&] { return ! filter.isFiltering() && listsReady(); }, 5000);
        // With nothing queued, each of the 20 rounds runs to its limit of 10. If a pass does
        // start, the wait after the loop sees it through to its end.
        for (int i = 0; i < 20; ++i)   // a pass may still be queued behind the one just finished
            kestrin::test::dispatchMessagesUntil ([&] { return filter.isFiltering(); }, 10);
        kestrin::test::dispatchMessagesUntil ([&] { return ! filter.isFiltering() && listsReady(); }, 5000);
        kestrin::test::dispatchPendingMessages();
        // The panel can be null, as tests rescan before they open it.
        if (panel != nullptr)
            panel->refreshCabinetMenus();
    }

    // Passes false to requestUpdate, where filterOnly passes true. With a name given it also waits
    // until that file is listed; with an empty name an idle filter thread is enough.
    void rescan (const juce::String& expected = {})
    {
        processor.getFilterThread().requestUpdate (false);
        settle ([this, expected] { return expected.isEmpty() || listsHoldImpulse (expected); });
    }

    // Used after a change of filters, search text or favourites, when there is no new file to wait
    // for. The default check is true at once, so this waits for the filter thread alone.
    void filterOnly()
    {
        processor.getFilterThread().requestUpdate (true);
        settle();
    }

    juce::Array<juce::File> written;
};
}

// The menu leaves out a level that would offer a single choice. With Guitar and User listed it
// starts with the types, with User switched off it starts with the sizes, and with a search that
// leaves one size it starts with the cabinets.
TEST_F (CabinetMenuTest, OneTypeOpensItsSizesAndOneSizeOpensItsCabinets)
{
    addImpulse ("RoomOne.wav");
    rescan ("RoomOne.wav");
    auto& p = openPanel();
    auto& box = *p.getCabBox();

    ASSERT_EQ (itemTexts (box.getMenu()), juce::StringArray ({ "Guitar", "User" }));
    const auto* userItem = box.getMenu().getItem (1);
    // An assertion that ends the test, because the submenu is dereferenced next.
    ASSERT_NE (userItem->subMenu, nullptr);
    const auto folderItems = itemTexts (*userItem->subMenu);
    EXPECT_EQ (folderItems[0], "Select directory...") << "User with only Computer opens the folder menu directly";
    EXPECT_TRUE (folderItems.joinIntoString ("|").contains ("RoomOne")) << folderItems.joinIntoString ("|");

    auto& user = dynamic_cast<juce::Button&> (find ("User"));
    mouse.click (mouse.centreOf (user));
    filterOnly();
    EXPECT_EQ (itemTexts (box.getMenu()), juce::StringArray ({ "2x12", "4x12" })) << "one type: its sizes directly";

    processor.getFilterThread().setSearchText ("ceramic");   // a word of the 4x12's description only
    filterOnly();
    EXPECT_EQ (itemTexts (box.getMenu()), juce::StringArray ("Marbelle 4x12 Closed")) << "one size: its cabinets directly";

    // Clears the search and clicks User a second time, which undoes the first click, then lets the
    // lists follow.
    processor.getFilterThread().setSearchText ({});
    mouse.click (mouse.centreOf (user));
    filterOnly();
}

TEST_F (CabinetMenuTest, TheArrowsWrapPastBothEndsOfTheList)
{
    auto& p = openPanel();
    // The list index runs over favourites and other entries together, so both sizes are added. The
    // lambda releases the locked lists when it returns, before the clicks below.
    const int total = [this] { auto l = processor.getFilterThread().getLockedLists(); return l.filteredEntries->size() + l.filteredFavourites->size(); }();
    ASSERT_EQ (total, 2);

    auto* next = arrow (p, 3);
    auto* previous = arrow (p, 2);
    // With two entries the last index is 1, so a step forward from here has to land on 0. The
    // events are cleared afterwards so that this selection's own writes are not counted.
    p.selectCabinetByIndex (total - 1);
    recorder.events.clear();
    mouse.click (mouse.centreOf (*next));
    EXPECT_EQ (p.getSelectedListIndex(), 0);
    const auto first = [this] { auto l = processor.getFilterThread().getLockedLists(); return l.filteredEntries->getReference (0).name; }();
    EXPECT_EQ (processor.getInstanceCabEntry (0).name, first);
    EXPECT_TRUE (recorder.bracketed (10) || recorder.events.empty()) << "row 10 is written with a gesture when it changes";

    mouse.click (mouse.centreOf (*previous));
    EXPECT_EQ (p.getSelectedListIndex(), total - 1) << "before the first comes the last";
    // Row 10 holds the library index in steps of 0.001, so library index 1 is stored as 0.001.
    EXPECT_FLOAT_EQ (processor.getParameter (10), 0.001f * (float) processor.getInstanceCabEntry (0).libraryIndex);
    EXPECT_EQ (p.getCabBox()->getText(), processor.getInstanceCabEntry (0).name);
    EXPECT_EQ (p.getCabBox()->getTooltip(), processor.getInstanceCabEntry (0).name) << "names of 13 characters or more are tooltips";
    EXPECT_EQ (dynamic_cast<juce::Label&> (find ("Search Label")).getText(), "2 available items");

    // a wheel over the cabinet picture steps too, but not while the box is hidden
    mouse.wheel (mouse.centreOf (find ("mpCabMenuComponent")), 0.0f, -1.0f);
    EXPECT_EQ (p.getSelectedListIndex(), 0);
    // The index is 0 at this point, and with two entries a step in either direction would give 1.
    // An index that stays at 0 therefore shows that the wheel was ignored.
    p.getCabBox()->setVisible (false);
    mouse.wheel (mouse.centreOf (find ("mpCabMenuComponent")), 0.0f, -1.0f);
    EXPECT_EQ (p.getSelectedListIndex(), 0);
}

TEST_F (CabinetMenuTest, AChosenUserImpulseIsLoadedAndDrawnAsACurve)
{
    addImpulse ("Chosen.wav");
    rescan ("Chosen.wav");
    processor.prepareToPlay (48000.0, 512);
    auto& p = openPanel();

    const auto entry = lastUserImpulseEntry();
    ASSERT_TRUE (entry.valid);

    p.selectCabinetEntry (entry);
    // User impulses are numbered after the library cabinets, so the first one gets the cabinet
    // count itself: with 2 cabinets the row holds 0.002.
    EXPECT_NEAR (processor.getParameter (10), 0.001f * (float) processor.getLibraryCabinetCount(), 1.0e-6f);
    // The curve is not there as soon as the entry is selected, so the test waits for it before it
    // asks the panel to refresh.
    ASSERT_TRUE (kestrin::test::dispatchMessagesUntil ([&] { return processor.getImpulseCurve() != nullptr; }, 5000));
    p.setCabinetRefreshPending (true);
    tick();

    EXPECT_FALSE (find ("Mic Box").isVisible());
    EXPECT_FALSE (find ("info Button").isVisible());
    EXPECT_EQ (dynamic_cast<juce::Label&> (find ("Cab Type and Size Label")).getText(), "User ");
    EXPECT_EQ (find ("Cab Name Label").getBounds(), juce::Rectangle<int> (670, 542, 504, 40));
}

TEST (UserImpulsePrefixes, ByExtensionAndKirHeader)
{
    kestrin::test::TemporaryFolder folder;
    struct Case { const char* name; std::vector<juce::uint8> bytes; const char* prefix; };
    // A header of 20 zero bytes. The lambda copies it on each call, so a case differs from it in
    // one byte and no change carries over to the next case.
    std::vector<juce::uint8> header (20, 0);
    auto withByte = [header] (int index, juce::uint8 value) { auto h = header; h[(size_t) index] = value; return h; };
    const Case cases[] = {
        { "plain.kir", header, "U: " },
        { "wave.kir", withByte (12, 1), "W: " },
        { "newer.kir", withByte (0, 2), "NA: " },
        { "one.kir", withByte (0, 1), "U: " },
        { "short.kir", { 2, 0, 0 }, "U: " },   // too short for its header: never read past the end
        { "upper.KIR", header, "" },
        { "audio.wav", {}, "W: " },
        { "audio.aif", {}, "W: " },
        { "audio.aiff", {}, "W: " },
        { "notes.txt", {}, "" },
        { "noextension", {}, "" },
    };

    UserImpulsePopupParam param;
    for (const auto& c : cases)
    {
        const auto file = folder / c.name;
        // JUCE's replaceWithData deletes the file when it is given no bytes, so the cases with an
        // empty vector have no file on disk and are decided by their names.
        file.replaceWithData (c.bytes.data(), c.bytes.size());
        EXPECT_EQ (param.getPrefixForFile (file.getFullPathName()), juce::String (c.prefix)) << c.name;
    }
    // A .kir file that cannot be read gets the same prefix as one that is too short.
    EXPECT_EQ (param.getPrefixForFile ((folder / "missing.kir").getFullPathName()), "U: ");
    EXPECT_EQ (param.getNumFilePatterns(), 4);
    EXPECT_EQ (param.getFilePatterns()[3], "*.aiff");
    EXPECT_EQ (param.getPrefix (2), "NA: ");
    // Index 3 lies past the last prefix and gives an empty string.
    EXPECT_EQ (param.getPrefix (3), "");
}

TEST_F (CabinetMenuTest, AFavouriteRoundTripLeavesTheProfileAsItWas)
{
    auto& p = openPanel();
    auto& favourite = dynamic_cast<KestrinDrawableButton&> (find ("Add Remove Fav Button"));
    ASSERT_TRUE (favourite.isVisible());

    // a first round trip makes sure the profile file exists
    mouse.click (mouse.centreOf (favourite));
    mouse.click (mouse.centreOf (favourite));
    const auto profile = UsersInfo::getInstance().getUsersFile();
    ASSERT_TRUE (profile.existsAsFile());
    juce::MemoryBlock before;
    profile.loadFileAsData (before);

    mouse.click (mouse.centreOf (favourite));
    EXPECT_TRUE (favourite.getToggleState());
    EXPECT_EQ (favourite.getTooltip(), "Remove from favorites");
    EXPECT_TRUE (processor.getInstanceCabEntry (0).favourite);
    // The entry's own flag is already set after the click, but the filtered favourites are updated
    // later by the filter thread, so they need a wait. The menu is checked after another pass
    // because settle rebuilds it.
    ASSERT_TRUE (kestrin::test::dispatchMessagesUntil ([&] { auto l = processor.getFilterThread().getLockedLists(); return l.filteredFavourites->size() == 1; }, 5000));
    filterOnly();
    EXPECT_TRUE (itemTexts (p.getCabBox()->getMenu()).contains ("Favorites"));

    mouse.click (mouse.centreOf (favourite));
    EXPECT_FALSE (favourite.getToggleState());
    EXPECT_EQ (favourite.getTooltip(), "Add to favorites");
    juce::MemoryBlock after;
    // Read straight after the click with no further wait, so the profile has to be written by the
    // time the click returns.
    profile.loadFileAsData (after);
    EXPECT_EQ (after, before) << "the profile is byte-identical after adding and removing";
}

TEST_F (CabinetMenuTest, ClosingThePanelWithAMenuOrAValueEditorOpenLeavesNothingBehind)
{
    // Counted before a panel is opened, so the fixture's own window is included and whatever a
    // panel adds shows up as a difference.
    const int windowsBefore = juce::Desktop::getInstance().getNumComponents();
    for (const juce::String name : { "Cab Box", "Power Amp Models", "Comp Ratio" })
    {
        // The panel is deleted at the end of each round, so each control gets a new one.
        auto& p = openPanel();
        auto& control = find (name);
        if (auto* box = dynamic_cast<juce::ComboBox*> (&control))
            box->showPopup();
        else if (auto* knob = dynamic_cast<KestrinSlider*> (&control))
            knob->editValueAsText();
        kestrin::test::dispatchPendingMessages();

        window.content.removeChildComponent (&p);
        delete &p;
        // Cleared so that nothing in the fixture goes on using the deleted panel.
        panel = nullptr;
        // Menus and editors may close through later messages, so they get time to go. The two
        // checks below report what is left.
        kestrin::test::dispatchMessagesUntil ([&] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0
                                                           && juce::Desktop::getInstance().getNumComponents() == windowsBefore; }, 2000);
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0) << name;
        // The message names the first window beyond the starting count. GoogleTest evaluates it on
        // failure alone, when such a window can exist.
        EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windowsBefore) << name << ": " << juce::Desktop::getInstance().getComponent (windowsBefore)->getName();
    }
}

TEST_F (CabinetMenuTest, AUserImpulseChosenOnALinkedPairIsInBothLinesOwnImpulses)
{
    addImpulse ("Chosen.wav");
    rescan ("Chosen.wav");
    processor.prepareToPlay (48000.0, 512);
    processor.setPairLinked (0, true);
    auto& p = openPanel();

    const auto entry = lastUserImpulseEntry();
    ASSERT_TRUE (entry.valid);
    p.selectCabinetEntry (entry);

    // Row 10 of each line (the partner's mirrored by the link) names the file in its own impulses.
    for (int line = 0; line < 2; ++line)
    {
        const auto number = (int) std::lround (processor.getParameter (70 * line + 10) * 1000.0f);
        CabInfo impulse;
        // Taking off the cabinet count turns the row's number into an index into this line's own
        // impulses: with 2 cabinets, number 2 is impulse 0.
        ASSERT_TRUE (processor.getLineImpulse (line, number - processor.getLibraryCabinetCount(), impulse)) << line;
        EXPECT_EQ (juce::File (impulse.dataFile).getFileName(), "Chosen.wav") << line;
        EXPECT_EQ (processor.getInstanceCabEntry (line).path, entry.path) << line;
    }
}

// A favourite cabinet chosen again, from the menu or through its row by the host, shows as a
// favourite and keeps the list's entry (its picture and place in the list).
TEST_F (CabinetMenuTest, AFavouriteChosenAgainShowsAsAFavourite)
{
    auto& p = openPanel();
    auto& favourite = dynamic_cast<KestrinDrawableButton&> (find ("Add Remove Fav Button"));
    const auto favouredIndex = processor.getInstanceCabEntry (0).libraryIndex;
    mouse.click (mouse.centreOf (favourite));
    ASSERT_TRUE (processor.getInstanceCabEntry (0).favourite);

    // Looks in all entries, so the filters cannot hide the cabinet, and returns a copy that
    // outlives the lock. An index that is not found gives a default entry. It is called afresh for
    // each check, as a filter pass may have changed the lists.
    auto listed = [this] (int libraryIndex)
    {
        auto lists = processor.getFilterThread().getLockedLists();
        for (const auto& e : *lists.allEntries)
            if (e.isCabinet && e.libraryIndex == libraryIndex)
                return e;
        return CabListEntry();
    };

    struct Choice
    {
        const char* how;
        std::function<void (int libraryIndex)> choose;
    };

    const Choice choices[] = {
        { "menu", [&] (int index) { p.selectCabinetEntry (listed (index)); } },
        { "host row", [&] (int index) { setHost (10, 0.001f * (float) index); } },
    };

    for (const auto& choice : choices)
    {
        // The two library indices are 0 and 1, so 1 - favouredIndex is the other cabinet. Going
        // there first makes the second choice a real change.
        choice.choose (1 - favouredIndex);
        choice.choose (favouredIndex);
        p.setCabinetRefreshPending (true);
        tick();

        const auto entry = processor.getInstanceCabEntry (0);
        // The list's own entry must be a favourite first, or the comparisons with it below would
        // prove nothing.
        ASSERT_TRUE (listed (favouredIndex).favourite) << choice.how;
        EXPECT_TRUE (entry.favourite) << choice.how;
        EXPECT_EQ (entry.listIndex, listed (favouredIndex).listIndex) << choice.how;
        EXPECT_TRUE (entry.picture.isValid()) << choice.how;
        EXPECT_TRUE (favourite.getToggleState()) << choice.how;
        EXPECT_EQ (favourite.getTooltip(), "Remove from favorites") << choice.how;
    }

    // Takes the favourite out again, so that this test does not leave it in the profile.
    mouse.click (mouse.centreOf (favourite));
    EXPECT_FALSE (favourite.getToggleState());
}
