/*
 * Drives open menu windows with real pointer and key input and checks what they highlight, open
 * and return. Menus are shown either straight from a target component, with the outcome collected
 * in results, or through a combo box that stores the choice. Input and windows take effect through
 * the message loop, so the tests pump until a condition holds. The menus' delays follow a clock
 * that the tests advance by hand, which keeps hover, guard and scroll timing exact.
 */
#include "gui/MenuWindowFixture.h"
#include "gui/PopupParam.h"
#include "gui/SubMenuComboBox.h"

#include <set>

namespace
{
using namespace kestrin::test;

class KestPopupMenuWindowOnDisplay : public MenuWindowFixture
{
protected:
    // Opens the menu without waiting for a choice; the ID arrives later in results, with 0 for
    // none. maxColumns is read here, so a test has to set it before the call.
    void show (KestPopupMenu& menu, int visibleItemId = 0, juce::Component* targetComponent = nullptr)
    {
        auto& shownFrom = targetComponent != nullptr ? *targetComponent : target;
        menu.setLookAndFeel (&host->painter);
        KestPopupMenu::Options options;
        options.targetArea = shownFrom.getScreenBounds();
        // The menu also follows the life of this component: deleting it ends the menu with result
        // 0.
        options.targetComponent = &shownFrom;
        options.visibleItemID = visibleItemId;
        options.standardHeight = 20;
        options.maxColumns = maxColumns;
        menu.showWithOptionalCallback (options, results.callback(), false);
    }

    void SetUp() override
    {
        // The base set-up has to come first, since host is used right after it.
        MenuWindowFixture::SetUp();
        host->addAndMakeVisible (target);
        target.setBounds (20, 20, 220, 24);
    }

    void TearDown() override
    {
        // The target is a member of this fixture, not owned by the host, so it is taken out while
        // the host still exists.
        host->removeChildComponent (&target);
        MenuWindowFixture::TearDown();
    }

    juce::Component target { "Target" };
    MenuResults results;
    int maxColumns = 0;
};

// Gives Alpha (1), More with Inner (11) inside, and Beta (2). The inner menu may be a local
// variable because addSubMenu() takes a copy.
KestPopupMenu menuWithSubMenu()
{
    KestPopupMenu inner;
    inner.addItem (11, "Inner");
    KestPopupMenu menu;
    menu.addItem (1, "Alpha");
    menu.addSubMenu ("More", inner);
    menu.addItem (2, "Beta");
    return menu;
}
}

TEST_F (KestPopupMenuWindowOnDisplay, SubMenuOpensAfterTheHoverDelayAndClosesWhenAnotherItemIsHovered)
{
    auto menu = menuWithSubMenu();
    show (menu);
    auto* top = menuWindowAtLevel (0);
    ASSERT_NE (top, nullptr);
    EXPECT_EQ (top->getName(), "menu");
    EXPECT_GE (top->getScreenY(), target.getScreenBounds().getBottom()) << "drops below its target";
    ASSERT_TRUE (hover (*top, "More"));

    // The clock stands at exactly 100 ms while 150 ms of messages are pumped, and nothing may
    // open. The single further millisecond below crosses the limit, which pins the delay down from
    // both sides.
    clock.advance (100);
    pumpFor (150);
    EXPECT_EQ (menuWindowAtLevel (1), nullptr) << "not before 100 ms on the item";

    clock.advance (1);
    ASSERT_TRUE (pumpUntil ([] { return menuWindowAtLevel (1) != nullptr; }));
    auto* sub = menuWindowAtLevel (1);
    EXPECT_NE (findItem (*sub, "Inner"), nullptr);
    EXPECT_GE (sub->getScreenX(), top->getScreenBounds().getRight() - 4) << "opens to the right";

    // No clock step follows, so hovering another item has to close the sub-menu without a delay.
    ASSERT_TRUE (hover (*top, "Beta"));
    EXPECT_EQ (menuWindowAtLevel (1), nullptr);

    input.typeKey (XInput::escapeKey);
    ASSERT_TRUE (pumpUntil ([this] { return results.results.size() == 1; }));
    EXPECT_EQ (results.results[0], 0) << "Escape chooses nothing";
    // The result can arrive before the windows are gone, so their end is awaited separately.
    EXPECT_TRUE (pumpUntil ([] { return KestPopupMenu::Window::getActiveWindows().isEmpty(); }));
}

TEST_F (KestPopupMenuWindowOnDisplay, ArrowKeysWrapAndSkipSeparatorsAndReturnChooses)
{
    KestPopupMenu menu;
    menu.addItem (1, "One");
    menu.addSeparator();
    menu.addItem (2, "Two");
    menu.addItem (3, "Three");
    menu.addSeparator();
    show (menu);
    auto* top = menuWindowAtLevel (0);
    ASSERT_NE (top, nullptr);
    // One, separator, Two and Three make four components; the separator added last gets none.
    EXPECT_EQ (top->getNumItemComponents(), 4) << "no trailing separator";

    // The first Down starts at the top because nothing is highlighted yet. Up from One wraps to
    // Three past the trailing separator, Down wraps back to One, and the next Down steps over the
    // separator to Two, whose ID 2 is then the result.
    const std::pair<unsigned long, const char*> steps[] {
        { XInput::downKey, "One" }, { XInput::upKey, "Three" }, { XInput::downKey, "One" }, { XInput::downKey, "Two" },
    };

    for (const auto& [key, expected] : steps)
    {
        input.typeKey (key);
        ASSERT_TRUE (pumpUntil ([&] { return top->getHighlightedItem() == findItem (*top, expected); })) << expected;
    }

    input.typeKey (XInput::returnKey);
    ASSERT_TRUE (pumpUntil ([this] { return results.results.size() == 1; }));
    EXPECT_EQ (results.results[0], 2);
}

TEST_F (KestPopupMenuWindowOnDisplay, RightAndLeftArrowsOpenAndCloseTheSubLevel)
{
    auto menu = menuWithSubMenu();
    show (menu);
    auto* top = menuWindowAtLevel (0);
    ASSERT_NE (top, nullptr);

    // The first Down highlights Alpha, the second More. Right then opens the sub-menu at once,
    // without the hover delay, and highlights its first item.
    input.typeKey (XInput::downKey);
    input.typeKey (XInput::downKey);
    input.typeKey (XInput::rightKey);
    ASSERT_TRUE (pumpUntil ([] { return menuWindowAtLevel (1) != nullptr; }));
    auto* sub = menuWindowAtLevel (1);
    EXPECT_EQ (sub->getHighlightedItem(), findItem (*sub, "Inner"));

    input.typeKey (XInput::leftKey);
    // Only the sub-level closes; the top menu stays open with the highlight back on the item that
    // led there, so keyboard navigation can go on.
    ASSERT_TRUE (pumpUntil ([] { return menuWindowAtLevel (1) == nullptr; }));
    EXPECT_EQ (top->getHighlightedItem(), findItem (*top, "More"));
    input.typeKey (XInput::escapeKey);
}

TEST_F (KestPopupMenuWindowOnDisplay, ALevelClosedByTheLeftArrowNoLongerHoldsTheHighlight)
{
    KestPopupMenu inner;

    // Twelve items make this level much taller than the three-item top menu, so the way to Beta's
    // right edge leads towards the area it covered.
    for (int i = 1; i <= 12; ++i)
        inner.addItem (10 + i, "Inner " + juce::String (i));

    KestPopupMenu menu;
    menu.addSubMenu ("More", inner);
    menu.addItem (1, "Alpha");
    menu.addItem (2, "Beta");
    show (menu);
    auto* top = menuWindowAtLevel (0);
    ASSERT_NE (top, nullptr);

    input.typeKey (XInput::downKey);
    input.typeKey (XInput::rightKey);
    ASSERT_TRUE (pumpUntil ([] { return menuWindowAtLevel (1) != nullptr; }));
    input.typeKey (XInput::leftKey);
    ASSERT_TRUE (pumpUntil ([] { return menuWindowAtLevel (1) == nullptr; }));

    // From the item that held the closed level towards where that level was: the
    // item the pointer arrives on takes the highlight at once.
    ASSERT_TRUE (hover (*top, "More"));
    auto* beta = findItem (*top, "Beta");
    // Stops in Beta's row, 6 pixels inside the right edge of the menu. The clock is not advanced
    // afterwards, so a highlight that still waited for it would run into the time limit.
    input.moveTo (beta->getScreenBounds().getCentre().withX (top->getScreenBounds().getRight() - 6));
    EXPECT_TRUE (pumpUntil ([&] { return top->getHighlightedItem() == beta; }, 1000));
    input.typeKey (XInput::escapeKey);
}

TEST_F (KestPopupMenuWindowOnDisplay, LongMenuFitsTheDisplayShowsTheWantedItemAndScrollsInItsZones)
{
    KestPopupMenu menu;

    // At the standard height of 20 pixels, 300 items need about 6000 pixels, more than a usual
    // display holds in one column.
    for (int i = 1; i <= 300; ++i)
        menu.addItem (i, "Preset " + juce::String (i));

    // Must be set before show(). A limit of one column leaves the menu no way to spread sideways,
    // so it has to scroll.
    maxColumns = 1;
    show (menu, 250);
    auto* top = menuWindowAtLevel (0);
    ASSERT_NE (top, nullptr);
    const auto display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
    EXPECT_TRUE (display.contains (top->getScreenBounds()));
    EXPECT_TRUE (top->canScroll());
    EXPECT_EQ (top->getHeight(), display.getHeight() - 24) << "one column as high as the display allows";

    const auto* wanted = findItem (*top, "Preset 250");
    EXPECT_TRUE (top->getLocalBounds().contains (wanted->getBounds())) << "the selected item is scrolled into view";

    const auto start = top->getChildYOffset();
    const auto x = top->getScreenBounds().getCentreX();
    input.moveTo ({ x, top->getScreenY() + 5 });
    // Scrolling in the zone is timed by the clock, so each poll moves it on by 5 ms; with a
    // standing clock the offset would not change. A smaller offset means nearer to the start of
    // the list.
    ASSERT_TRUE (pumpUntil ([&] { clock.advance (5); return top->getChildYOffset() < start - 100; }));

    input.moveTo ({ x, top->getScreenBounds().getBottom() - 5 });
    const auto up = top->getChildYOffset();
    ASSERT_TRUE (pumpUntil ([&] { clock.advance (5); return top->getChildYOffset() > up + 100; }));

    // The pointer leaves the scroll zone first, so that zone scrolling cannot work against the
    // wheel. The offset was above up + 100 after the loop, and the wheel has to bring it back
    // below.
    input.moveTo ({ x, top->getScreenBounds().getCentreY() });
    input.wheel (4);
    EXPECT_LT (top->getChildYOffset(), up + 100) << "the wheel scrolls too";
    input.typeKey (XInput::escapeKey);
}

TEST_F (KestPopupMenuWindowOnDisplay, ReleaseWithinTheGuardTimeChoosesNothingAndALaterClickChooses)
{
    auto& box = addBox (std::make_unique<SubMenuComboBox> ("Cab Box"), { 20, 60, 220, 24 });
    // The box items use the same IDs as the menu items, so that choosing menu item 2 can select
    // box item 2.
    box.addItem ("Alpha", 1);
    box.addItem ("Beta", 2);
    KestPopupMenu menu;
    menu.setLookAndFeel (&host->painter);
    menu.addItem (1, "Alpha");
    menu.addItem (2, "Beta");
    box.setMenu (menu);

    input.moveTo (screenCentreOf (box));
    // The button is held down while the menu opens and the pointer moves to Beta, as in a
    // press-and-drag on the box.
    input.press();
    ASSERT_TRUE (pumpUntil ([] { return menuWindowAtLevel (0) != nullptr; }));
    auto* top = menuWindowAtLevel (0);
    EXPECT_EQ (top->getWidth(), box.getWidth()) << "as wide as the box";
    ASSERT_TRUE (hover (*top, "Beta"));

    // Releasing after 200 ms on the clock still counts as part of the opening click: the same
    // window has to stay open and the box must keep its empty selection.
    clock.advance (200);
    input.release();
    pumpFor (120);
    EXPECT_EQ (menuWindowAtLevel (0), top);
    EXPECT_EQ (box.getSelectedId(), 0);

    // The pointer still rests on Beta, so this second click needs no move and chooses ID 2.
    clickAfterGuard();
    ASSERT_TRUE (pumpUntil ([&] { return box.getSelectedId() == 2; }));
    EXPECT_FALSE (box.isPopupShown());
    EXPECT_FALSE (box.isSubMenuChoice());
}

TEST_F (KestPopupMenuWindowOnDisplay, ClickOutsideTheMenusDismissesIt)
{
    auto menu = menuWithSubMenu();
    show (menu);
    ASSERT_NE (menuWindowAtLevel (0), nullptr);

    // Takes the pointer away from the menus, so that the press below falls outside them.
    parkMouse();
    // A release after 200 ms is still ignored in the test above; here 300 ms pass before the
    // button goes down.
    clock.advance (300);
    input.press();
    input.release();
    ASSERT_TRUE (pumpUntil ([this] { return results.results.size() == 1; }));
    EXPECT_EQ (results.results[0], 0);
}

TEST_F (KestPopupMenuWindowOnDisplay, DeletedTargetEndsTheMenuWithoutResult)
{
    auto doomed = std::make_unique<juce::Component> ("Doomed");
    host->addAndMakeVisible (*doomed);
    doomed->setBounds (20, 100, 100, 24);
    auto menu = menuWithSubMenu();
    show (menu, 0, doomed.get());
    ASSERT_NE (menuWindowAtLevel (0), nullptr);

    // Deleting the component also removes it from the host. The menu is still open at this point
    // and has to end by itself, reporting 0 instead of leaving the caller waiting.
    doomed.reset();
    ASSERT_TRUE (pumpUntil ([this] { return results.results.size() == 1; }));
    EXPECT_EQ (results.results[0], 0);
}

// Choosing a file in a sub-menu passes on the files of that sub-menu, not those of the top level.
// The box gets both the list and the chosen path, and the shared lists of the menu are replaced by
// the same files.
TEST_F (KestPopupMenuWindowOnDisplay, ReturnInAListBuiltSubMenuHandsItsFilesToTheBox)
{
    TemporaryFolder folder;
    const auto root = folder.get();
    const juce::StringArray list { root.getChildFile ("a.wav").getFullPathName(), root.getChildFile ("S/b.wav").getFullPathName(),
                                   root.getChildFile ("S/c.wav").getFullPathName(), root.getChildFile ("d.wav").getFullPathName() };
    auto& box = addBox (std::make_unique<SubMenuComboBox> ("Impulse Box"), { 20, 60, 220, 24 });
    KestPopupMenu menu;
    menu.setLookAndFeel (&host->painter);
    menu.resetFileLists();
    // Neither the files nor a popup parameter are needed here, as the items come from the path
    // strings alone.
    menu.buildFileListMenu (root, list, {}, "Select directory...");
    box.setMenu (menu);
    box.showPopup();
    ASSERT_NE (menuWindowAtLevel (0), nullptr);

    // Down reaches "Select directory...", the next Down skips the separator and reaches S, Right
    // opens S with b highlighted, and the last Down moves on to c.
    for (auto key : { XInput::downKey, XInput::downKey, XInput::rightKey, XInput::downKey })
        input.typeKey (key);

    auto* sub = menuWindowAtLevel (1);
    ASSERT_NE (sub, nullptr);
    ASSERT_EQ (sub->getHighlightedItem(), findItem (*sub, "c"));
    input.typeKey (XInput::returnKey);

    ASSERT_TRUE (pumpUntil ([&] { return ! box.isPopupShown(); }));
    EXPECT_TRUE (box.isSubMenuChoice());
    EXPECT_EQ (box.getSubMenuList(), juce::StringArray (list[1], list[2]));
    EXPECT_EQ (box.getSubMenuChoice(), list[2]);
    // The test's own menu sees the change although the box was given the menu earlier, since menus
    // share their lists. Merely opening a folder item leaves them alone; the choice is what writes
    // them.
    EXPECT_EQ (*menu.getFilePaths(), juce::StringArray (list[1], list[2]));
}

TEST_F (KestPopupMenuWindowOnDisplay, ScreenshotOfAnOpenMenu)
{
    KestPopupMenu favourites;
    favourites.addItem (21, "Warm 4x12 Closed<end>Line A", true, true);
    favourites.addItem (22, "Bright 2x12 Open");
    favourites.addItem (23, "Boxy 1x10 Combo");

    KestPopupMenu menu;
    menu.resetFileLists();
    menu.addSubMenu ("Favourites", favourites);
    KestPopupMenu userFolder;
    // The folder does not exist; the item only has to be drawn, as it is never opened.
    menu.addDirectorySubMenu ("User Impulses", userFolder, "/nonexistent", nullptr, {}, false, {});
    menu.addSeparator();
    menu.addItem (1, "Warm 4x12 Closed<end>4x12", true, true);
    menu.addItem (2, "Bright 2x12 Open<end>2x12");
    menu.addItem (3, "Boxy 1x10 Combo<end>1x10");
    menu.addItem (4, "Deep 8x10 Bass<end>8x10");
    menu.addSeparator();
    menu.addItem (5, "Save Preset...<end>Ctrl+S");
    menu.addItem (6, "Copy Line<end>Ctrl+C");
    menu.setLookAndFeel (&host->painter);

    auto& box = addBox (std::make_unique<SubMenuComboBox> ("Cab Box"), { 20, 20, 240, 24 });
    box.addItem ("Warm 4x12 Closed", 1);
    box.setSelectedId (1, juce::dontSendNotification);
    box.setMenu (menu);
    box.showPopup();

    auto* top = menuWindowAtLevel (0);
    ASSERT_NE (top, nullptr);
    auto* sub = openSubMenu (*top, "Favourites", 1);
    ASSERT_NE (sub, nullptr);
    // Part of the item's text is enough to find it. The hover puts a highlight into the picture.
    ASSERT_TRUE (hover (*sub, "Bright"));

    // Covers box, menu and sub-menu with a margin of 16 pixels on each side.
    const auto area = top->getScreenBounds().getUnion (sub->getScreenBounds())
                          .getUnion (box.getScreenBounds()).expanded (16);
    const auto picture = input.grabScreen (area);
    ASSERT_EQ (picture.getWidth(), area.getWidth());

    // Flat backgrounds would give only a handful of colours, whereas the smoothed edges of text
    // add many shades. Every second pixel in both directions is enough to count them.
    std::set<juce::uint32> colours;

    for (int y = 0; y < picture.getHeight(); y += 2)
        for (int x = 0; x < picture.getWidth(); x += 2)
            colours.insert (picture.getPixelAt (x, y).getARGB());

    EXPECT_GT (colours.size(), 50u) << "text, ticks and highlight are drawn";

    const auto build = juce::SystemStats::getEnvironmentVariable ("KESTRIN_TEST_TMP", {});
    // The picture goes into a folder beside the one named by the variable, or below the working
    // directory when the variable is not set.
    const auto folder = (build.isNotEmpty() ? juce::File (build).getParentDirectory() : juce::File::getCurrentWorkingDirectory())
                            .getChildFile ("menu-screenshots");
    folder.createDirectory();
    const auto file = folder.getChildFile ("popup-menu.png");
    // FileOutputStream continues at the end of an existing file, so without this a second run
    // would append its picture to the old one.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, out));
}
