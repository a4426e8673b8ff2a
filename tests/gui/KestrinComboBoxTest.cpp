/*
 * Checks KestrinComboBox on a display with pointer and key input, using one box that lists preset
 * files in a temporary folder and one that holds plain items. The first opens KestPopupMenu
 * windows, which the tests look up by level; the second opens the framework's popup, which
 * openFrameworkMenu finds on the desktop. Where an effect needs the message loop, tests wait for
 * it with pumpUntil; where nothing should happen, they pump for a fixed time.
 */
#include "gui/KestrinComboBox.h"
#include "gui/MenuWindowFixture.h"
#include "gui/PopupParam.h"

namespace
{
using namespace kestrin::test;

/** The framework's own popup window (the plain boxes' drop-down), if one is open. */
juce::Component* openFrameworkMenu()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        auto* c = desktop.getComponent (i);

        // The cast keeps a KestPopupMenu window from being taken for the framework's popup.
        if (c->getName() == "menu" && c->isVisible() && dynamic_cast<KestPopupMenu::Window*> (c) == nullptr)
            return c;
    }

    return nullptr;
}

class KestrinComboBoxOnDisplay : public MenuWindowFixture
{
protected:
    void SetUp() override
    {
        MenuWindowFixture::SetUp();

        for (auto name : { "Clean.ksn", "Crunch.ksn", "Lead.preset", "Full/p1.ksn", "Full/p2.ksn" })
            folder.touch (name);

        folder.get().getChildFile ("Empty").createDirectory();

        presets = &addBox (std::make_unique<KestrinComboBox> ("Preset Box", true, &param));
        presets->setDirectory (folder.get().getFullPathName());
        plain = &addBox (std::make_unique<KestrinComboBox> ("Model Box", false, nullptr), { 20, 70, 220, 24 });

        // Ids are the item count plus one, so A, B and C get 1, 2 and 3; the framework keeps 0 for
        // no selection.
        for (auto text : { "A", "B", "C" })
            plain->addItem (text, plain->getNumItems() + 1);
    }

    // Buttons are numbered as in X11, 1 for left and 3 for right. The pointer is moved first
    // because the press lands wherever it stands.
    void press (juce::Component& c, int button)
    {
        input.moveTo (screenCentreOf (c));
        input.press (button);
        input.release (button);
    }

    juce::String path (const char* relative) const { return folder.get().getChildFile (relative).getFullPathName(); }

    TemporaryFolder folder;
    PresetPopupParam param;
    // Neither pointer owns its box. The boxes go with host, so a test that resets host must not
    // use these afterwards.
    KestrinComboBox* presets = nullptr;
    KestrinComboBox* plain = nullptr;
};
}

TEST_F (KestrinComboBoxOnDisplay, WheelStepsWrapAtBothEndsAndFollowAChangedPresetsName)
{
    struct Case
    {
        const char* shown;
        float deltaY;
        const char* expected;
    };

    // A positive delta steps to the previous item and a negative one to the next, by one item
    // whatever its size: -0.1 takes A to B. A leading star is ignored, so *C counts as C, while
    // zero or a text not in the list changes nothing.
    const Case cases[] {
        { "C", -1.0f, "A" }, { "C", 1.0f, "B" }, { "A", 1.0f, "C" }, { "A", -0.1f, "B" },
        { "*C", 1.0f, "B" }, { "B", 0.0f, "B" }, { "missing", 1.0f, "missing" },
    };

    for (const auto& c : cases)
    {
        plain->setText (c.shown, juce::dontSendNotification);
        stepComboBoxByWheel (*plain, c.deltaY);
        EXPECT_EQ (plain->getText(), c.expected) << c.shown << " " << c.deltaY;
    }

    // Id 3 is C, so a step down from B skips it and wraps to A.
    plain->setItemEnabled (3, false);
    plain->setText ("B", juce::dontSendNotification);
    stepComboBoxByWheel (*plain, -1.0f);
    EXPECT_EQ (plain->getText(), "A") << "a disabled last item is passed over";

    plain->setItemEnabled (3, true);
    plain->setSelectedId (1, juce::dontSendNotification);
    input.moveTo (screenCentreOf (*plain));
    // X11 reports wheel turns as buttons: 5 is down, 6 is sideways.
    input.wheel (5);
    EXPECT_TRUE (pumpUntil ([&] { return plain->getSelectedId() == 2; }));
    input.wheel (6);
    pumpFor (60);
    EXPECT_EQ (plain->getSelectedId(), 2) << "a sideways swipe steps nothing";
}

TEST_F (KestrinComboBoxOnDisplay, TypeAheadFindsTheFirstItemStartingWithTheKeysCapital)
{
    for (auto text : { "bravo", "Bravo", "Charlie", "2nd" })
        plain->addItem (text, plain->getNumItems() + 1);

    // A lone shift key makes the framework read any focus event still queued before the box takes the focus.
    input.typeKey (0xffe1);
    plain->grabKeyboardFocus();
    ASSERT_TRUE (pumpUntil ([&] { return plain->hasKeyboardFocus (true); }));

    struct Case
    {
        unsigned long keysym;
        bool shift;
        int expectedId;
    };

    // Each key starts from the choice the one before it left. The second b therefore goes back
    // from 3 to 2, not on to bravo, and z, which matches nothing, stays at 7.
    const Case cases[] { { 'b', false, 2 }, { 'c', false, 3 }, { 'b', true, 2 }, { '2', false, 7 }, { 'z', false, 7 },
                         { 'a', false, 1 } };

    for (const auto& c : cases)
    {
        input.typeKey (c.keysym, c.shift);
        EXPECT_TRUE (pumpUntil ([&] { return plain->getSelectedId() == c.expectedId; }, 1000)) << (char) c.keysym;
    }

    input.typeKey (XInput::downKey);
    EXPECT_EQ (plain->getSelectedId(), 2);
    input.typeKey (XInput::upKey);
    input.typeKey (XInput::upKey);
    EXPECT_EQ (plain->getSelectedId(), 1) << "arrows do not wrap";
}

TEST_F (KestrinComboBoxOnDisplay, RefreshListsTheFolderOfTheCurrentFileAndSelectedFileFollowsTheChoice)
{
    presets->refresh();
    EXPECT_EQ (presets->getItemPaths(), juce::StringArray (path ("Clean.ksn"), path ("Crunch.ksn"), path ("Lead.preset")));
    EXPECT_EQ (presets->getItemText (1), "Crunch");

    // The file's folder replaces the one set in SetUp for the listing. Refreshing selects nothing,
    // so even the current file reads back empty until an id is chosen.
    presets->setCurrentFile (path ("Full/p2.ksn"));
    presets->refresh();
    EXPECT_EQ (presets->getItemPaths(), juce::StringArray (path ("Full/p1.ksn"), path ("Full/p2.ksn")));
    EXPECT_EQ (presets->getSelectedFile(), "") << "nothing selected yet";
    EXPECT_EQ (presets->getCurrentFile(), "");

    presets->setSelectedId (2, juce::dontSendNotification);
    EXPECT_EQ (presets->getSelectedFile(), path ("Full/p2.ksn"));
    EXPECT_EQ (presets->getCurrentFile(), path ("Full/p2.ksn"));

    // The path of a file leaves no directory at all; the earlier one is not kept.
    presets->setDirectory (path ("Clean.ksn"));
    EXPECT_EQ (presets->getDirectory(), "") << "a file is no folder";
}

TEST_F (KestrinComboBoxOnDisplay, ChoosingInAFolderSubMenuListsThatFolderAndAnEmptyFolderOpensNothing)
{
    presets->setCurrentFile (path ("Crunch.ksn"));
    presets->refresh();
    press (*presets, 1);
    ASSERT_TRUE (pumpUntil ([] { return menuWindowAtLevel (0) != nullptr; }));
    auto* top = menuWindowAtLevel (0);
    EXPECT_TRUE (findItem (*top, "Crunch")->getItem().isTicked);
    EXPECT_TRUE (findItem (*top, "Empty")->getItem().hasSubMenu());

    ASSERT_TRUE (hover (*top, "Empty"));
    // Test clock and message loop both run on, so a window that opens after a hover delay would
    // have appeared by now.
    clock.advance (150);
    pumpFor (150);
    EXPECT_EQ (menuWindowAtLevel (1), nullptr) << "an empty folder opens no window";

    auto* sub = openSubMenu (*top, "Full", 1);
    ASSERT_NE (sub, nullptr);
    ASSERT_TRUE (hover (*sub, "p2"));
    clickAfterGuard();

    // The choice lists the folder Full in the box, and p2 is second there. In the earlier list id
    // 2 was Crunch, so the paths are checked as well.
    ASSERT_TRUE (pumpUntil ([&] { return presets->getSelectedId() == 2; }));
    EXPECT_EQ (presets->getItemPaths(), juce::StringArray (path ("Full/p1.ksn"), path ("Full/p2.ksn")));
    EXPECT_EQ (presets->getText(), "p2");
    EXPECT_EQ (presets->getSelectedFile(), path ("Full/p2.ksn"));
}

TEST_F (KestrinComboBoxOnDisplay, RightPressOpensOnlyThePlainList)
{
    presets->refresh();
    press (*presets, 3);
    pumpFor (100);
    EXPECT_EQ (menuWindowAtLevel (0), nullptr) << "file list";

    press (*plain, 3);
    ASSERT_TRUE (pumpUntil ([] { return openFrameworkMenu() != nullptr; })) << "plain list";
    input.typeKey (XInput::escapeKey);
    EXPECT_TRUE (pumpUntil ([] { return openFrameworkMenu() == nullptr; }));
}

TEST_F (KestrinComboBoxOnDisplay, DisabledBoxesIgnorePressesAndTheWheel)
{
    presets->refresh();

    for (auto* box : { presets, plain })
    {
        // With item 1 selected, a wheel step down would show as id 2.
        box->setSelectedId (1, juce::dontSendNotification);
        box->setEnabled (false);
        press (*box, 1);
        pumpFor (100);
        EXPECT_EQ (menuWindowAtLevel (0), nullptr) << box->getName();
        EXPECT_EQ (openFrameworkMenu(), nullptr) << box->getName();

        // Over the arrow, outside the text label, the framework hands the wheel to the disabled box itself.
        input.moveTo (box->getScreenBounds().getCentre().withX (box->getScreenBounds().getRight() - 8));
        input.wheel (5);
        pumpFor (100);
        EXPECT_EQ (box->getSelectedId(), 1) << box->getName();
    }
}

TEST_F (KestrinComboBoxOnDisplay, FolderWithoutEntriesEmptiesTheBoxAndShowsNothing)
{
    // The box is filled first, so the final count of 0 shows that the old entries were dropped
    // without another refresh call.
    presets->refresh();
    presets->setDirectory (path ("Empty"));
    press (*presets, 1);
    pumpFor (100);
    EXPECT_EQ (menuWindowAtLevel (0), nullptr);
    EXPECT_EQ (presets->getNumItems(), 0);
}

TEST_F (KestrinComboBoxOnDisplay, DeletingTheOwnerWithTheFolderMenuOpenClosesItsWindows)
{
    presets->refresh();
    press (*presets, 1);
    ASSERT_TRUE (pumpUntil ([] { return menuWindowAtLevel (0) != nullptr; }));
    ASSERT_NE (openSubMenu (*menuWindowAtLevel (0), "Full", 1), nullptr);
    // Two windows are open here. Both boxes are gone after this line, so the check goes through
    // the static list of active windows.
    host.reset();
    EXPECT_TRUE (pumpUntil ([] { return KestPopupMenu::Window::getActiveWindows().isEmpty(); }));
}

TEST_F (KestrinComboBoxOnDisplay, DeletingTheOwnerWithThePlainMenuOpenClosesIt)
{
    press (*plain, 1);
    ASSERT_TRUE (pumpUntil ([] { return openFrameworkMenu() != nullptr; }));
    host.reset();
    EXPECT_TRUE (pumpUntil ([] { return openFrameworkMenu() == nullptr; }));
}
