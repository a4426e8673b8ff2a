/*
 * Drives a SubMenuComboBox in a real window with simulated input and checks its choices, wheel
 * steps and popup life. The fixture gives the box three items and a menu with the same ids plus a
 * folder submenu of three files, so a choice can be an item or a file. Windows and notifications
 * can lag behind the input, so the tests pump messages until a state is reached, or for a set time
 * when nothing should happen.
 */
#include "gui/MenuWindowFixture.h"
#include "gui/PopupParam.h"
#include "gui/SubMenuComboBox.h"

namespace
{
using namespace kestrin::test;

struct ChangeCounter : juce::ComboBox::Listener
{
    void comboBoxChanged (juce::ComboBox*) override { ++changes; }
    int changes = 0;
};

class SubMenuComboBoxOnDisplay : public MenuWindowFixture
{
protected:
    void SetUp() override
    {
        MenuWindowFixture::SetUp();

        for (auto name : { "f1.ksn", "f2.ksn", "f3.ksn" })
            folder.touch (juce::String ("F/") + name);

        box = &addBox (std::make_unique<SubMenuComboBox> ("Cab Box"));
        box->addItem ("Alpha", 1);
        box->addItem ("Beta", 2);
        box->addItem ("Gamma", 3);
        box->addListener (&changes);

        KestPopupMenu menu;
        menu.setLookAndFeel (&host->painter);
        menu.resetFileLists();
        menu.addItem (1, "Alpha");
        menu.addItem (2, "Beta");
        menu.addItem (3, "Gamma");
        KestPopupMenu folderMenu;
        menu.addDirectorySubMenu ("F", folderMenu, folder.get().getChildFile ("F").getFullPathName(), &param, {}, false, {});
        // setMenu comes before deleteFileLists, and the box's menu must still yield the folder's
        // files afterwards: the folder choice test reads them through getFilePaths.
        box->setMenu (menu);
        menu.deleteFileLists();
    }

    /** One notch over the box; waits for the asynchronous notification when a step is expected. */
    void wheel (int button, bool steps)
    {
        // Counted from before the notch, so earlier notifications don't matter. A step must add
        // exactly one; without a step there is no event to wait for, so 60 ms are pumped and the
        // count must stay the same.
        const auto before = changes.changes;
        input.moveTo (screenCentreOf (*box));
        input.wheel (button);

        if (steps)
            EXPECT_TRUE (pumpUntil ([&] { return changes.changes == before + 1; }, 2000)) << "button " << button;
        else
            pumpFor (60);

        EXPECT_EQ (changes.changes, before + (steps ? 1 : 0)) << "button " << button;
    }

    TemporaryFolder folder;
    PresetPopupParam param;
    SubMenuComboBox* box = nullptr;
    ChangeCounter changes;
};
}

TEST_F (SubMenuComboBoxOnDisplay, FolderChoiceKeepsTheFileAndTheWheelWalksItsFolderWithoutWrapping)
{
    box->showPopup();
    auto* top = menuWindowAtLevel (0);
    ASSERT_NE (top, nullptr);
    auto* sub = openSubMenu (*top, "F", 1);
    ASSERT_NE (sub, nullptr);
    ASSERT_TRUE (hover (*sub, "f3"));
    clickAfterGuard();

    ASSERT_TRUE (pumpUntil ([&] { return ! box->isPopupShown(); }));
    const auto path = [&] (const char* name) { return folder.get().getChildFile ("F").getChildFile (name).getFullPathName(); };
    EXPECT_TRUE (box->isSubMenuChoice());
    EXPECT_EQ (box->getSubMenuList(), juce::StringArray (path ("f1.ksn"), path ("f2.ksn"), path ("f3.ksn")));
    EXPECT_EQ (box->getSubMenuChoice(), path ("f3.ksn"));
    EXPECT_EQ (box->getSubMenuChoiceIndex(), 2);
    EXPECT_EQ (box->getSelectedId(), 0) << "the base class names no item for a file";
    EXPECT_EQ (*box->getMenu().getFilePaths(), box->getSubMenuList()) << "the shared lists hold the folder's files";

    struct Step
    {
        int button;
        bool steps;
        int index;
    };

    // Button 5 is the wheel towards the user, 4 away from the user, 6 a sideways swipe.
    const Step steps[] { { 5, false, 2 }, { 4, true, 1 }, { 4, true, 0 }, { 4, false, 0 }, { 6, false, 0 }, { 5, true, 1 } };

    for (const auto& step : steps)
    {
        wheel (step.button, step.steps);
        EXPECT_EQ (box->getSubMenuChoiceIndex(), step.index) << "button " << step.button;
        EXPECT_EQ (box->getSubMenuChoice(), box->getSubMenuList()[step.index]);
        EXPECT_TRUE (box->isSubMenuChoice());
    }
}

TEST_F (SubMenuComboBoxOnDisplay, TopLevelChoiceSelectsAtOnceAndTheWheelWrapsThroughTheItems)
{
    box->showPopup();
    auto* top = menuWindowAtLevel (0);
    ASSERT_NE (top, nullptr);
    ASSERT_TRUE (hover (*top, "Beta"));
    clickAfterGuard();
    ASSERT_TRUE (pumpUntil ([&] { return box->getSelectedId() == 2; }));
    EXPECT_EQ (changes.changes, 1) << "a choice in the drop-down notifies synchronously";
    EXPECT_FALSE (box->isSubMenuChoice());

    // Pairs of button and expected id, starting from Beta, 2: down gives 3, down again wraps to 1,
    // up wraps back to 3, and button 6 leaves it there.
    const std::pair<int, int> steps[] { { 5, 3 }, { 5, 1 }, { 4, 3 }, { 6, 3 } };

    for (const auto& [button, expectedId] : steps)
    {
        wheel (button, button != 6);
        EXPECT_EQ (box->getSelectedId(), expectedId) << "button " << button;
    }

    box->hidePopup();
    EXPECT_FALSE (box->isPopupShown()) << "hiding a closed drop-down does nothing";
}

TEST_F (SubMenuComboBoxOnDisplay, TheWheelStepsOnFromAnItemTheArrowKeysSelected)
{
    // After a folder choice (no item of the box selected), then from an item of the box.
    box->showPopup();
    ASSERT_NE (menuWindowAtLevel (0), nullptr);

    // Up goes to the last entry, the folder; Right opens it on f1, Down moves to f2 and Return
    // picks it, hence index 1 below.
    for (auto key : { XInput::upKey, XInput::rightKey, XInput::downKey, XInput::returnKey })
        input.typeKey (key);

    ASSERT_TRUE (pumpUntil ([&] { return ! box->isPopupShown(); }));
    ASSERT_TRUE (box->isSubMenuChoice());
    ASSERT_EQ (box->getSubMenuChoiceIndex(), 1);

    // The closed menu gives the focus back to the host window through the server first;
    // a lone shift key makes the framework read that focus event before the box takes the focus.
    ASSERT_TRUE (pumpUntil ([] { return KestPopupMenu::Window::getActiveWindows().isEmpty(); }));
    input.typeKey (0xffe1);
    box->grabKeyboardFocus();
    ASSERT_TRUE (pumpUntil ([&] { return box->hasKeyboardFocus (true); }));

    struct Step
    {
        unsigned long key;
        int idAfterKey, idAfterWheel;
    };

    // With no item selected, Down gives item 1 and the wheel 2; from there Down gives 3 and the
    // wheel wraps to 1. Each key step starts where the last wheel step ended, so the rows depend
    // on their order.
    const Step steps[] { { XInput::downKey, 1, 2 }, { XInput::downKey, 3, 1 } };

    for (const auto& step : steps)
    {
        input.typeKey (step.key);
        ASSERT_TRUE (pumpUntil ([&] { return box->getSelectedId() == step.idAfterKey; }));
        EXPECT_FALSE (box->isSubMenuChoice());
        wheel (5, true);
        EXPECT_EQ (box->getSelectedId(), step.idAfterWheel) << "the wheel goes on from the item the key chose";
        EXPECT_FALSE (box->isSubMenuChoice());
    }
}

TEST_F (SubMenuComboBoxOnDisplay, PressOnTheBoxWithItsMenuOpenClosesItForGood)
{
    for (const auto withSubLevel : { false, true })
    {
        box->showPopup();
        ASSERT_NE (menuWindowAtLevel (0), nullptr);

        if (withSubLevel)
        {
            ASSERT_NE (openSubMenu (*menuWindowAtLevel (0), "F", 1), nullptr);
        }

        input.moveTo (screenCentreOf (*box));
        clickAfterGuard();
        ASSERT_TRUE (pumpUntil ([&] { return ! box->isPopupShown(); })) << withSubLevel;
        // If the press that closed the menu also opened it again, the new window could show a
        // little later, so the checks wait 150 ms more.
        pumpFor (150);
        EXPECT_EQ (menuWindowAtLevel (0), nullptr) << "the press does not open the menu again " << withSubLevel;
        EXPECT_FALSE (box->isPopupShown()) << withSubLevel;
        EXPECT_EQ (box->getSelectedId(), 0);
        box->hidePopup();
        // Lets the closing windows go before the next round asks for the window at level 0.
        pumpUntil ([] { return KestPopupMenu::Window::getActiveWindows().isEmpty(); });
    }
}

TEST_F (SubMenuComboBoxOnDisplay, NewMenuHidesTheOpenDropDown)
{
    box->showPopup();
    ASSERT_NE (menuWindowAtLevel (0), nullptr);
    // Even a copy of the current menu counts as new: the drop-down closes, its window may go a
    // little later, and nothing is selected.
    box->setMenu (KestPopupMenu (box->getMenu()));
    EXPECT_TRUE (pumpUntil ([&] { return ! box->isPopupShown() && menuWindowAtLevel (0) == nullptr; }));
    EXPECT_EQ (box->getSelectedId(), 0);
}

TEST_F (SubMenuComboBoxOnDisplay, EmptyMenuOpensNothingAndTheBoxStaysReady)
{
    box->setMenu (KestPopupMenu());

    // The second press shows that the first one, which opened nothing, didn't leave the box
    // believing that a popup is active.
    for (int press = 0; press < 2; ++press)
    {
        input.moveTo (screenCentreOf (*box));
        input.press();
        input.release();
        pumpFor (60);
        EXPECT_EQ (menuWindowAtLevel (0), nullptr);
        EXPECT_FALSE (box->isPopupShown());
        EXPECT_FALSE (box->isPopupActive());
    }
}

TEST_F (SubMenuComboBoxOnDisplay, DisabledBoxIgnoresPresses)
{
    box->setEnabled (false);
    input.moveTo (screenCentreOf (*box));
    input.press();
    input.release();
    pumpFor (100);
    EXPECT_EQ (menuWindowAtLevel (0), nullptr);
    EXPECT_FALSE (box->isPopupShown());
}

TEST_F (SubMenuComboBoxOnDisplay, DeletingTheOwnerWithTheMenuOpenClosesItsWindows)
{
    box->showPopup();
    auto* top = menuWindowAtLevel (0);
    ASSERT_NE (top, nullptr);
    ASSERT_NE (openSubMenu (*top, "F", 1), nullptr);

    // Takes the box down with both menu levels open. box and top must not be used from here on, so
    // the check asks the static window list.
    host.reset();
    EXPECT_TRUE (pumpUntil ([] { return KestPopupMenu::Window::getActiveWindows().isEmpty(); }));
}
