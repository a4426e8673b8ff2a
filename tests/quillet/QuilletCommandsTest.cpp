// The Quillet view's commands: the main menu's ids and ticks, the size check against a
// monitor, the conversion to the simulation view, Ctrl+F and the log key.

#include "QuilletTestSupport.h"

#include "editor/SimulationInterface.h"
#include "gui/DialogTestSupport.h"
#include "gui/KestrinComboBox.h"
#include "gui/KestrinDrawableButton.h"
#include "processor/MainTreatment.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace kestrin::test;

namespace
{
// Commands are given as the user would give them, by menu id, key press, button or box, and their
// effect is read from the processor, the host record and the dialog held in mCurrentWindow.
// Clicks, focus changes and closing dialogs complete through the message queue, so messages are
// dispatched between such a command and its checks. The menu test flattens the nested menu into
// plain id and tick pairs first. The preset tests work in a new folder each and remove it at the
// end, and the conversion test sets the view mode back.
struct MenuEntry
{
    int id;
    bool ticked;
};

// Walks the menu depth first and appends to out in display order. An item with a submenu adds the
// submenu's items but not itself, and items with id 0, such as separators, are passed over.
void collectItems (const juce::PopupMenu& menu, std::vector<MenuEntry>& out)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.subMenu != nullptr)
            collectItems (*item.subMenu, out);
        else if (item.itemID != 0)
            out.push_back ({ item.itemID, item.isTicked });
    }
}

// Searches below the parent, whose own name is not tested, and stops at the first match.
bool anyChildNamed (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == name || anyChildNamed (*child, name))
            return true;

    return false;
}
}

TEST (QuilletCommands, TheMainMenuHoldsItsIdsWithTheSizeInForceTicked)
{
    for (int sizeIndex = 0; sizeIndex < 3; ++sizeIndex)
    {
        SCOPED_TRACE (sizeIndex);
        QuilletHarness view (sizeIndex);
        std::vector<MenuEntry> items;
        // The menu is a temporary that lives only for this call, which is enough because ids and
        // ticks are copied out.
        collectItems (view.editor->buildMainMenu(), items);

        std::vector<int> ids, ticked;

        for (const auto& item : items)
        {
            ids.push_back (item.id);

            if (item.ticked)
                ticked.push_back (item.id);
        }

        // The vectors are compared in order, so moving an item in the menu fails here as well as
        // adding or dropping one.
        EXPECT_EQ (ids, (std::vector<int> { 1, 2, 3, 4, 11, 12, 13, 14, 15, 16 }));
        // Size indexes 0, 1 and 2 belong to ids 13, 14 and 15, and no other item may carry a tick.
        EXPECT_EQ (ticked, std::vector<int> { 13 + sizeIndex });
    }
}

TEST (QuilletCommands, SizesAreCheckedAgainstA1920By1080Monitor)
{
    // A fixed rectangle is passed in, so the result does not depend on the screen of the machine
    // that runs the test.
    const juce::Rectangle<int> monitor (0, 0, 1920, 1080);

    struct Case
    {
        bool linked;
        float scale;
        bool fits;
    };

    // The 1.1 leaves a tenth of room around the view. At 0.75 the unlinked view needs 1813.35 by
    // 1039.5, which fits. Linked at 1.0 the width of 1208.9 would fit, and the height alone rules
    // it out.
    const Case cases[] = {
        { false, 0.75f, true }, { false, 1.0f, false },   // 2 x 1099 x 1.1 = 2417.8 is too wide
        { true, 0.75f, true }, { true, 1.0f, false },     // 1260 x 1.1 = 1386 is too high
        { false, 0.5f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.scale) + (c.linked ? " linked" : " unlinked"));
        // The view stays at size 1 throughout: the scale to test is an argument, while the linked
        // state comes from the view itself.
        QuilletHarness view (1, c.linked);
        EXPECT_EQ (view.editor->sizeFitsMonitor (c.scale, monitor), c.fits);
    }
}

TEST (QuilletCommands, TheUserManualOpensOnTheDocumentationSite)
{
    QuilletHarness view;
    PageRecorder browser;
    view.editor->runMainMenuChoice (3);
    ASSERT_EQ (browser.pages.size(), 1);
    EXPECT_EQ (browser.pages[0], WebPages::address (WebPages::Page::userManual).toString (true));
    // The text is checked as well, because the comparison above takes both sides from the same
    // address table.
    EXPECT_TRUE (browser.pages[0].contains ("doku.php?id=kestrin_velmora"));
}

TEST (QuilletCommands, SmallerSizesApplyAtOnceWithABracketOnParameterZero)
{
    // Starts at the largest size, so that id 13 makes the view smaller.
    QuilletHarness view (2);
    view.host.clear();
    view.editor->runMainMenuChoice (13);
    EXPECT_EQ (view.editor->mfScale, 0.5f);
    EXPECT_EQ (view.processor->getGuiScale(), 0.5f);
    // One begin and one end, so the host is not left with an open gesture.
    EXPECT_EQ (view.host.begins[0], 1);
    EXPECT_EQ (view.host.ends[0], 1);
    EXPECT_EQ (view.editor->mCurrentWindow, nullptr) << "S never asks";
}

TEST (QuilletCommands, ConvertReachesTheSimulationViewWithoutADialog)
{
    QuilletHarness view;
    // Fetched before the click, since the shell stays while the view inside it is exchanged.
    auto* shell = view.shell;
    view.editor->mConvertButton->triggerClick();
    ASSERT_TRUE (dispatchMessagesUntil ([&] { return ! view.processor->isQuilletMode(); }, 2000));
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

    // The mode changes first and the new view appears later, so it gets a wait of its own, of up
    // to five seconds.
    ASSERT_TRUE (dispatchMessagesUntil ([&]
    {
        for (auto* child : shell->getChildren())
            if (dynamic_cast<SimulationInterface*> (child) != nullptr)
                return true;

        return false;
    }, 5000));

    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    // The shell now holds the other view, so the harness gives up its pointer before the mode is
    // switched back.
    view.editor = nullptr;

    // The mode is a process-wide setting: later tests start in the Quillet view again.
    view.processor->setQuilletMode (true, false);
    dispatchPendingMessages();
}

TEST (QuilletCommands, CtrlFSelectsTheSearchTextAndFocusesTheField)
{
    QuilletHarness view (2, false, true);
    auto& e = *view.editor;
    e.mSearchField->setText ("four", false);
    // Nothing is selected beforehand, so a selection of all four characters can only come from the
    // key.
    e.mSearchField->setHighlightedRegion ({});

    // With Shift added it is another shortcut; returning false leaves it for others to handle.
    EXPECT_FALSE (e.keyPressed (juce::KeyPress ('f', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0), &e));
    EXPECT_TRUE (e.keyPressed (juce::KeyPress ('F', juce::ModifierKeys::ctrlModifier, 0), &e));
    EXPECT_EQ (e.mSearchField->getHighlightedRegion(), juce::Range<int> (0, 4));
    // Focus may arrive through the message queue, so it is checked only after the queue has run.
    dispatchPendingMessages();
    EXPECT_TRUE (e.mSearchField->hasKeyboardFocus (false));
    e.mSearchField->setText ({}, false);
}

TEST (QuilletCommands, TheLogKeyOpensTheLogAlsoWithoutADialogButNeverOverOne)
{
    QuilletHarness view;
    auto& e = *view.editor;
    const juce::KeyPress logKey ('l', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier
                                          | juce::ModifierKeys::altModifier, 'L');

    EXPECT_FALSE (anyChildNamed (e, "Log Window"));
    EXPECT_TRUE (e.keyPressed (logKey, &e));
    ASSERT_TRUE (anyChildNamed (e, "Log Window"));
    // Kept to compare identity: the second press is consumed but must not replace the window.
    auto* first = e.mCurrentWindow.get();

    EXPECT_TRUE (e.keyPressed (logKey, &e));
    EXPECT_EQ (e.mCurrentWindow.get(), first) << "a dialog in front keeps its place";
}

TEST (QuilletCommands, AChosenPresetShowsItsNameWithATooltipFromSixteenCharacters)
{
    QuilletHarness view;
    auto& e = *view.editor;
    auto& presets = view.processor->getPresetManager();
    // An unused name is picked, so files left by another run cannot get into the box's list.
    const auto folder = temporaryDataRoot().getNonexistentChildFile ("quillet-presets", "");
    folder.createDirectory();

    struct Case
    {
        const char* file;
        const char* shown;
        bool tooltip;
    };

    // The first and third names have exactly 16 characters and the second has 15, one on each side
    // of the limit. The third also shows that only the last extension is removed.
    for (const auto c : { Case { "Sixteen chars ab.ksn", "Sixteen chars ab", true }, Case { "Fifteen chars a.ksn", "Fifteen chars a", false },
                          Case { "Two.dots in name.ksn", "Two.dots in name", true } })
    {
        SCOPED_TRACE (c.file);
        const auto file = folder.getChildFile (c.file);
        ASSERT_TRUE (presets.saveFile (file));
        e.mPresetBox->setDirectory (folder.getFullPathName());
        e.mPresetBox->setCurrentFile (file.getFullPathName());
        e.mPresetBox->refresh();
        // Ids are one above the index in the path list. A path that is not listed gives index -1
        // and so id 0, which the next check catches. No notification is sent, so the handler runs
        // once, from the direct call below.
        e.mPresetBox->setSelectedId (e.mPresetBox->getItemPaths().indexOf (file.getFullPathName()) + 1, juce::dontSendNotification);
        ASSERT_EQ (e.mPresetBox->getSelectedFile(), file.getFullPathName());
        e.comboBoxChanged (e.mPresetBox);
        EXPECT_EQ (e.mPresetBox->getText(), c.shown);
        EXPECT_EQ (e.mPresetBox->getTooltip(), c.tooltip ? juce::String (c.shown) : juce::String());
        EXPECT_TRUE (e.mPresetCheckEnabled);
        EXPECT_FALSE (e.mPresetLoading);
    }

    folder.deleteRecursively();
}

TEST (QuilletCommands, APresetThatCannotBeReadLeavesTheBoxOnThePresetInForce)
{
    QuilletHarness view;
    auto& e = *view.editor;
    auto& presets = view.processor->getPresetManager();
    const auto folder = temporaryDataRoot().getNonexistentChildFile ("quillet-presets", "");
    folder.createDirectory();
    const auto good = folder.getChildFile ("Good Preset.ksn");
    const auto broken = folder.getChildFile ("Broken Preset.ksn");
    ASSERT_TRUE (presets.saveFile (good));
    ASSERT_TRUE (broken.replaceWithText ("not a preset"));
    e.mPresetBox->setDirectory (folder.getFullPathName());
    e.mPresetBox->refresh();

    // ASSERT_EQ returns only from this lambda, so a failed selection skips the handler but does
    // not end the test.
    const auto choose = [&e] (const juce::File& file)
    {
        e.mPresetBox->setSelectedId (e.mPresetBox->getItemPaths().indexOf (file.getFullPathName()) + 1, juce::dontSendNotification);
        ASSERT_EQ (e.mPresetBox->getSelectedFile(), file.getFullPathName());
        e.comboBoxChanged (e.mPresetBox);
    };

    // The readable preset goes first, so that there is one in force to fall back to.
    choose (good);
    ASSERT_EQ (e.mPresetBox->getText(), "Good Preset");
    choose (broken);
    EXPECT_EQ (presets.getCurrentPresetPath(), good.getFullPathName());
    EXPECT_EQ (e.mPresetBox->getText(), "Good Preset");
    EXPECT_FALSE (e.mPresetLoading);

    // The reader's notice, if any, is closed here.
    dispatchPendingMessages();
    // Counts down because closing a window can shorten the list being walked.
    for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            alert->exitModalState (0);

    dispatchPendingMessages();
    folder.deleteRecursively();
}

TEST (QuilletCommands, CabinetWarningsComeOneAtATimeAndEachClosesBeforeTheNext)
{
    QuilletHarness view;
    // Neither file exists, so each strip leaves a warning, in this order.
    view.processor->loadInstanceCabinet (0, "/nowhere/first.wav", false);
    view.processor->loadInstanceCabinet (1, "/nowhere/second.wav", false);

    const auto shownWarnings = [&view]
    {
        std::vector<juce::Component*> shown;
        for (auto* window : view.findAll ("Warning"))
            if (window->isVisible())
                shown.push_back (window);
        return shown;
    };

    for (const char* name : { "first.wav", "second.wav" })
    {
        SCOPED_TRACE (name);
        view.tick (3);
        const auto shown = shownWarnings();
        // Two warnings are waiting at first, yet only one window may be up.
        ASSERT_EQ (shown.size(), 1u);
        // The warning stays at the head of the queue while its window is open and makes way only
        // once that is closed.
        EXPECT_EQ (view.processor->getFirstCabinetWarning().name, juce::String ("/nowhere/") + name);

        shown.front()->exitModalState (0);
        // The close is completed through messages, and the next tick may then show the following
        // warning.
        dispatchPendingMessages();
    }

    view.tick (3);
    EXPECT_TRUE (shownWarnings().empty());
    // Kind 0 stands for no warning waiting.
    EXPECT_EQ (view.processor->getFirstCabinetWarning().kind, 0);
}
