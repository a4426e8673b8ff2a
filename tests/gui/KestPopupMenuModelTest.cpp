/*
 * Checks the menu as a data structure, before any window exists: which items it accepts, what a
 * copy shares and how long the file lists live. Items and sub-menus are copied deeply, whereas the
 * lists of paths and names are shared between a menu, its copies and its folder items. The last
 * test goes through the show call, but with an empty menu that opens nothing.
 */
#include "gui/KestPopupMenu.h"

#include <gtest/gtest.h>

namespace
{
juce::Image smallIcon()
{
    juce::Image image (juce::Image::ARGB, 8, 8, true);
    image.setPixelAt (3, 3, juce::Colours::red);
    return image;
}

// Writes separators as "---" instead of skipping them, since the tests here check where they
// stand.
juce::StringArray itemTexts (const KestPopupMenu& menu)
{
    juce::StringArray texts;

    for (int i = 0; i < menu.getNumItems(); ++i)
        texts.add (menu.getItem (i)->isSeparator ? "---" : menu.getItem (i)->text);

    return texts;
}
}

// A leading separator is dropped and a repeated one merged with the one before it. A trailing one
// stays in the model; it is the menu window that leaves it out.
TEST (KestPopupMenuModel, SeparatorsNeverComeFirstOrTwiceInARow)
{
    KestPopupMenu menu;
    menu.addSeparator();
    EXPECT_EQ (menu.getNumItems(), 0);

    menu.addItem (1, "One");
    menu.addSeparator();
    menu.addSeparator();
    menu.addItem (2, "Two");
    menu.addSeparator();

    EXPECT_EQ (itemTexts (menu), juce::StringArray ({ "One", "---", "Two", "---" }));
    EXPECT_EQ (menu.getItem (1)->itemID, 0);
    EXPECT_EQ (menu.getItem (1)->textColour, juce::Colour());
    EXPECT_EQ (menu.getItem (0)->textColour, juce::Colour (0xff000000));
}

TEST (KestPopupMenuModel, CopyIsDeepAndOutlivesItsSourceWhileSharingTheFileLists)
{
    auto source = std::make_unique<KestPopupMenu>();
    source->resetFileLists();
    source->getFilePaths()->add ("/presets/a.ksn");

    KestPopupMenu inner;
    inner.addItem (11, "Inner", true, true, smallIcon());
    // The false asks for an inactive item, as do the arguments of "Plain" below, yet both are
    // expected to be active.
    source->addSubMenu ("Outer", inner, false, smallIcon(), true);
    source->addItem (2, "Plain", false, false);

    const KestPopupMenu copy (*source);
    auto assigned = KestPopupMenu();
    // Assignment is tested apart from the copy constructor, because either could miss a member on
    // its own.
    assigned = *source;
    const auto sharedPaths = source->getFilePaths();
    // The source goes before anything is checked, so a copy that still pointed into it would be
    // caught.
    source.reset();

    for (const auto* menu : std::initializer_list<const KestPopupMenu*> { &copy, &assigned })
    {
        ASSERT_EQ (menu->getNumItems(), 2);
        const auto* outer = menu->getItem (0);
        EXPECT_TRUE (outer->isActive);
        EXPECT_TRUE (outer->isTicked);
        ASSERT_NE (outer->iconDrawable, nullptr);
        ASSERT_NE (outer->subMenu, nullptr);
        ASSERT_EQ (outer->subMenu->getNumItems(), 1);
        EXPECT_EQ (outer->subMenu->getItem (0)->text, "Inner");
        EXPECT_EQ (outer->subMenu->getItem (0)->itemID, 11);
        ASSERT_NE (outer->subMenu->getItem (0)->iconDrawable, nullptr);
        EXPECT_FALSE (outer->subMenu->getItem (0)->iconDrawable->getDrawableBounds().isEmpty());
        EXPECT_TRUE (menu->getItem (1)->isActive) << "every item the system adds is active";
        EXPECT_EQ (menu->getFilePaths(), sharedPaths);
    }

    EXPECT_EQ (*sharedPaths, juce::StringArray ("/presets/a.ksn"));
    // The two copies must not share a sub-menu either, or changing one would change the other.
    EXPECT_NE (copy.getItem (0)->subMenu.get(), assigned.getItem (0)->subMenu.get());
}

TEST (KestPopupMenuModel, EndMarkerSplitsMainAndRightHandText)
{
    struct Case
    {
        const char* text;
        const char* main;
        const char* right;
    };

    // Only the first marker splits the text, so a second one stays in the right-hand part. That
    // part is trimmed: "   Ctrl+C  " becomes "Ctrl+C". Without a marker it is empty.
    const Case cases[] {
        { "Copy<end>   Ctrl+C  ", "Copy", "Ctrl+C" },
        { "Plain item", "Plain item", "" },
        { "A<end>B<end>C", "A", "B<end>C" },
        { "<end>Only right", "", "Only right" },
    };

    for (const auto& c : cases)
    {
        KestPopupMenu::Item item;
        item.text = c.text;
        EXPECT_EQ (item.getMainText(), c.main) << c.text;
        EXPECT_EQ (item.getRightHandText(), c.right) << c.text;
    }
}

TEST (KestPopupMenuModel, EmptySubMenuItemIsActiveAndFolderItemsShareListsAndOwner)
{
    KestPopupMenu menu;
    menu.resetFileLists();
    menu.addSubMenu ("Empty", KestPopupMenu(), false);
    ASSERT_EQ (menu.getNumItems(), 1);
    EXPECT_TRUE (menu.getItem (0)->isActive);
    EXPECT_TRUE (menu.getItem (0)->hasSubMenu());

    // This menu never gets lists of its own; after being added it has to use those of the menu
    // that owns the folder item.
    KestPopupMenu folderMenu;
    menu.addDirectorySubMenu ("Folder", folderMenu, "/presets/Folder", nullptr, "/presets/Folder/x.ksn", true, { "/a" });
    const auto* folder = menu.getItem (1);
    EXPECT_TRUE (folder->isFolder());
    EXPECT_EQ (folder->itemID, 0);
    EXPECT_TRUE (folder->isTicked);
    EXPECT_EQ (folder->currentFile, "/presets/Folder/x.ksn");
    EXPECT_EQ (folder->fileList, juce::StringArray ("/a"));
    EXPECT_EQ (folder->subMenu->getFilePaths(), menu.getFilePaths());
    EXPECT_EQ (folder->subMenu->getDisplayNames(), menu.getDisplayNames());
}

TEST (KestPopupMenuModel, FileListsLiveUntilTheirOwnerDropsThem)
{
    KestPopupMenu::FileList paths;

    {
        KestPopupMenu menu;
        menu.resetFileLists();
        paths = menu.getFilePaths();
        paths->add ("/x");
    }

    EXPECT_EQ (*paths, juce::StringArray ("/x")) << "deleting a menu leaves its lists";

    KestPopupMenu owner;
    owner.resetFileLists();
    // Keeping the first list alive also makes the next check reliable: a freed list could have its
    // address reused by the new one.
    const auto first = owner.getFilePaths();
    owner.resetFileLists();
    EXPECT_NE (owner.getFilePaths(), first);
    owner.deleteFileLists();
    EXPECT_EQ (owner.getFilePaths(), nullptr);
    EXPECT_EQ (owner.getDisplayNames(), nullptr);
}

TEST (KestPopupMenuModel, ClearAndAddCopiesOfItems)
{
    KestPopupMenu a, b;
    a.addItem (1, "One");
    a.addItem (2, "Two");
    b.addItem (3, "Three");
    b.addCopiesOfItems (a);
    EXPECT_EQ (itemTexts (b), juce::StringArray ({ "Three", "One", "Two" }));
    b.clear();
    EXPECT_EQ (b.getNumItems(), 0);
    EXPECT_EQ (a.getNumItems(), 2);
}

TEST (KestPopupMenuModel, EmptyMenuShowsNothingAndTheCallbackIsDeleted)
{
    // Reports its own deletion through a flag that lives in the test, as the object itself can no
    // longer be asked.
    struct Probe : juce::ModalComponentManager::Callback
    {
        explicit Probe (bool& deletedFlag) : deleted (deletedFlag) {}
        ~Probe() override { deleted = true; }
        void modalStateFinished (int) override {}
        bool& deleted;
    };

    bool deleted = false;
    KestPopupMenu menu;
    // The menu takes over the raw callback pointer. With nothing to show, it must delete it before
    // returning, otherwise it would leak.
    EXPECT_EQ (menu.showWithOptionalCallback ({}, new Probe (deleted), false), 0);
    EXPECT_TRUE (deleted);
}
