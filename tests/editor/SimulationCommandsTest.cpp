// The simulation view's own controls: the main menu, the size buttons, the preset strip
// and the conversion, checked in the processor's state and the settings file.

#include "EditorTestSupport.h"

#include "foundation/SettingsFile.h"
#include "foundation/SharedGlobals.h"
#include "gui/ConvertQuilletWindow.h"
#include "gui/KestPopupMenuWindow.h"
#include "gui/KestrinComboBox.h"
#include "gui/KestrinDrawableButton.h"
#include "processor/PresetDialogs.h"
#include "quillet/QuilletEditor.h"

#include <gtest/gtest.h>

using namespace kestrin::test;

namespace
{
// Loads the file afresh on every call, so a check sees what has been written to disk by then and
// not what the processor holds in memory.
SettingsFile::Values readSettings()
{
    SettingsFile::Values values;
    // No size has the index -1, so a load that leaves this field untouched cannot pass for the
    // smallest size, which is index 0.
    values.guiSizeIndex = -1;
    SettingsFile::standard().load (values);
    return values;
}

/** A preset folder of the data root, emptied. */
juce::File emptyPresetFolder()
{
    const auto folder = temporaryDataRoot().getChildFile ("Saved presets");
    // Files left by an earlier test would otherwise still be there when the preset box lists the
    // folder.
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

// Runs messages until a menu window is active or the wait times out, and returns null in the
// second case, so callers check the result. The pointer comes from the menu's own list of active
// windows and is good only while that menu is open.
KestPopupMenu::Window* openMainMenu (EditorHarness& editor)
{
    editor.click ("Infos Button");
    dispatchMessagesUntil ([] { return ! KestPopupMenu::Window::getActiveWindows().isEmpty(); }, 2000);
    const auto& windows = KestPopupMenu::Window::getActiveWindows();
    return windows.isEmpty() ? nullptr : windows.getFirst();
}

/** "id text" of every item of a menu level, ticked items marked with a "*". */
juce::StringArray describe (const KestPopupMenu& menu)
{
    juce::StringArray lines;
    for (int i = 0; i < menu.getNumItems(); ++i)
    {
        const auto& item = *menu.getItem (i);
        lines.add (item.isSeparator ? juce::String ("-")
                                    : juce::String (item.itemID) + " " + item.text + (item.isTicked ? " *" : ""));
    }
    return lines;
}

/** Presses the mouse on a component at the given event time and leaves it down. */
void pressAt (EditorHarness& editor, const juce::String& name, juce::int64 time, bool down)
{
    auto& target = editor.find (name);
    // The event goes to the window's peer, so the centre of the target has to be given in the
    // window's coordinates, not in its own.
    const auto p = editor.window.getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
    // With down false the same call sends the release, as an event in which no mouse button is
    // held.
    const auto mods = down ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
    // JUCE also keeps the modifiers in this global; setting it keeps code that asks there in
    // agreement with the event.
    juce::ModifierKeys::currentModifiers = mods;
    // The event time is handed over explicitly, so a test can date a press in the past and get a
    // long hold without sleeping.
    editor.window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, mods,
                                               juce::MouseInputSource::defaultPressure,
                                               juce::MouseInputSource::defaultOrientation, time);
    dispatchPendingMessages();
}

/** Answers the preset choosers with one file, as a user would pick it. */
struct ScopedChooserAnswer
{
    explicit ScopedChooserAnswer (const juce::File& answer)
    {
        // The callback runs inside the chooser call itself, so no dialog has to be waited for. The
        // file is captured by value and does not depend on the caller's variable.
        PresetDialogs::setChooser ([answer] (const juce::String&, PresetHost::FileChosen onChosen) { onChosen (answer); });
    }
    // Installs an empty chooser, not the one that was set before, so two of these must not be
    // nested.
    ~ScopedChooserAnswer() { PresetDialogs::setChooser ({}); }
};
}

// Opens the menu once for each alignment mode, checks the items and the tick, then picks the next
// mode from the submenu. The three passes together choose every mode once.
TEST (SimulationCommands, MainMenuItemsAndTheAlignmentInForce)
{
    EditorHarness editor;

    for (int mode : { 0, 1, 2 })
    {
        editor.processor->setUserIrOffset (mode);
        auto* window = openMainMenu (editor);
        ASSERT_NE (window, nullptr);

        juce::StringArray top;
        for (int i = 0; i < window->getNumItemComponents(); ++i)
        {
            const auto& item = window->getItemComponent (i)->getItem();
            top.add (item.isSeparator ? juce::String ("-") : juce::String (item.itemID) + " " + item.text);
        }
        EXPECT_EQ (top.joinIntoString ("|"),
                   "1 About|2 Hotkeys|3 User Manual|-|4 Check for updates|-|11 Select preset directory...|"
                   "12 Select user impulse directory...|0 Align IR|-|13 Save logs...");

        // Points into the open window's items, so it is used only before the wait below lets the
        // menu go.
        const KestPopupMenu::Item* align = nullptr;
        for (int i = 0; i < window->getNumItemComponents(); ++i)
            if (window->getItemComponent (i)->getItem().text == "Align IR")
                align = &window->getItemComponent (i)->getItem();
        ASSERT_NE (align, nullptr);
        ASSERT_TRUE (align->hasSubMenu());

        // Indexed by mode: row 0 has the tick on item 14, row 1 on 15 and row 2 on 16.
        const juce::StringArray expected[] = {
            { "14 Min. phase *", "15 Min. IR latency", "16 Original" },
            { "14 Min. phase", "15 Min. IR latency *", "16 Original" },
            { "14 Min. phase", "15 Min. IR latency", "16 Original *" },
        };
        EXPECT_EQ (describe (*align->subMenu), expected[mode]) << "mode " << mode;

        // Choosing the next mode reaches the alignment in force and the settings file.
        const auto chosenId = 14 + (mode + 1) % 3;
        // The submenu holds ids 14 to 16 in order, so id minus 14 is the item's index. In mode 2
        // the chosen id is 14 + 3 % 3 = 14, the first item again.
        window->dismissMenu (align->subMenu->getItem (chosenId - 14));
        // The old window has to be gone before the next pass, as openMainMenu would otherwise stop
        // waiting at once and return it instead of the new one.
        dispatchMessagesUntil ([] { return KestPopupMenu::Window::getActiveWindows().isEmpty(); }, 2000);
        const auto newMode = chosenId == 14 ? 0 : chosenId == 16 ? 2 : 1;
        EXPECT_EQ (giUserIrOffset.load(), newMode);
        EXPECT_EQ (readSettings().userIrOffset, newMode);
    }
}

TEST (SimulationCommands, TheSizeInForceChangesNothingAndAnotherSizeReachesTheSettingsAndTheHost)
{
    EditorHarness editor (1);
    // With the file removed after the editor has opened, its mere existence after the click would
    // prove a write. The host's events are cleared for the same reason.
    removePluginSettings();
    editor.host.events.clear();
    const auto settings = SettingsFile::standard().getFile();

    editor.click ("Size Button1");
    EXPECT_FALSE (settings.exists());
    EXPECT_TRUE (editor.host.events.empty());

    // The smallest size never asks.
    editor.click ("Size Button0");
    // Half of the full width of 1990. The view and the shell around it must both take the new
    // size.
    EXPECT_EQ (editor.view().getWidth(), 995);
    EXPECT_EQ (editor.shell->getWidth(), 995);
    EXPECT_EQ (editor.processor->getGuiScale(), 0.5f);
    EXPECT_EQ (readSettings().guiSizeIndex, 0);
    EXPECT_EQ (readSettings().guiScale, 0.5f);
    EXPECT_TRUE (editor.find<juce::Button> ("Size Button0").getToggleState());

    // The list was still empty after the first click, so these two events come from the change of
    // size alone.
    EXPECT_TRUE (editor.host.recorded ({ { 'b', 0, 0.0f }, { 'e', 0, 0.0f } })) << editor.host.describe();
}

TEST (SimulationCommands, ALongPressStoresTheCurrentSettingsInSlotA)
{
    EditorHarness editor;
    auto& view = editor.view();
    auto& compare = editor.find<juce::Button> ("Compare");
    auto* level = editor.processor->getParameters()[1];

    level->setValueNotifyingHost (0.2f);
    // Dating the press 1.5 s back puts the first ticks inside the blinking period at once.
    const auto pressedAt = juce::Time::currentTimeMillis() - 1500;
    pressAt (editor, "Compare", pressedAt, true);

    // Between 1 and 2 s the button blinks on the view's ticks.
    bool blinked = false;
    // Blinking switches the toggle state on and off, so one tick may meet it off; the loop stops
    // at the first tick that shows it on.
    for (int tick = 0; tick < 6 && ! blinked; ++tick)
    {
        view.timerCallback();
        blinked = compare.getToggleState();
    }
    EXPECT_TRUE (blinked);

    // The hold lasts 1600 ms by event time. A plain click on this button switches the comparison,
    // as the clicks below show, but this release must leave it off and the level at 0.2.
    pressAt (editor, "Compare", pressedAt + 1600, false);
    EXPECT_FALSE (compare.getToggleState());
    EXPECT_FALSE (editor.processor->getPresetManager().getCompareState());
    EXPECT_NEAR (level->getValue(), 0.2f, 1.0e-6f);

    // The next switch loads slot A, the one after it the settings of the switch.
    level->setValueNotifyingHost (0.7f);
    editor.click ("Compare");
    EXPECT_TRUE (compare.getToggleState());
    EXPECT_NEAR (level->getValue(), 0.2f, 1.0e-6f);
    editor.click ("Compare");
    EXPECT_FALSE (compare.getToggleState());
    EXPECT_NEAR (level->getValue(), 0.7f, 1.0e-6f);
}

TEST (SimulationCommands, SaveThenLoadFromThePresetBox)
{
    EditorHarness editor;
    const auto folder = emptyPresetFolder();
    const auto file = folder.getChildFile ("A twenty char name!.ksn");
    auto* level = editor.processor->getParameters()[1];
    level->setValueNotifyingHost (0.3f);

    {
        // The answer needs to be in place only during the click, because the chooser replies
        // within it.
        ScopedChooserAnswer answer (file);
        editor.click ("Save Button");
    }

    ASSERT_TRUE (file.existsAsFile());
    auto& box = editor.find<KestrinComboBox> ("Preset Combo Box");
    EXPECT_EQ (box.getText(), "A twenty char name!");
    // This name of 19 characters is repeated as the tooltip, while the short "Good" in the last
    // test of this file gives an empty one.
    EXPECT_EQ (box.getTooltip(), "A twenty char name!");
    EXPECT_EQ (juce::File (editor.processor->getPresetManager().getCurrentPresetPath()), file);
    EXPECT_EQ (readSettings().presetFolder, folder);
    EXPECT_NEAR (level->getValue(), 0.3f, 1.0e-6f);

    // Moves the level away from the saved 0.3, so that finding 0.3 again proves the file was
    // loaded.
    level->setValueNotifyingHost (0.9f);
    box.refresh();
    // The paths are read after the refresh, so the index belongs to the list that the selection
    // below uses.
    const auto index = box.getItemPaths().indexOf (file.getFullPathName());
    ASSERT_GE (index, 0);
    // Combo box ids start at 1, since JUCE keeps 0 for "nothing selected", hence index + 1. The
    // synchronous notification starts the load before the call returns.
    box.setSelectedId (index + 1, juce::sendNotificationSync);
    dispatchPendingMessages();
    EXPECT_NEAR (level->getValue(), 0.3f, 1.0e-6f);
    EXPECT_EQ (box.getText(), "A twenty char name!");
}

TEST (SimulationCommands, TheLogKeyOpensTheLogButNeverOverTheFrontDialog)
{
    EditorHarness editor;
    auto& view = editor.view();
    const juce::KeyPress logKey ('L', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier
                                          | juce::ModifierKeys::altModifier, 'L');

    // Without the modifiers the key is not consumed, so it stays free for other handlers.
    EXPECT_FALSE (view.keyPressed (juce::KeyPress ('L'), nullptr));
    EXPECT_EQ (view.getCurrentWindow(), nullptr);

    EXPECT_TRUE (view.keyPressed (logKey, nullptr));
    auto* log = view.getCurrentWindow();
    ASSERT_NE (log, nullptr);
    EXPECT_EQ (log->getName(), "Log Window");
    EXPECT_TRUE (log->isCurrentlyModal());

    // Over the front-most dialog the key is taken and nothing opens.
    EXPECT_TRUE (view.keyPressed (logKey, nullptr));
    EXPECT_EQ (view.getCurrentWindow(), log);
    // Ends the modal state and lets its result be delivered while the editor still exists.
    log->exitModalState (0);
    dispatchPendingMessages();
}

TEST (SimulationCommands, ConversionAnswersReachTheSettingsFileAndTheQuilletView)
{
    struct Case
    {
        int result;
        bool convertWithoutAsking;
    };

    // Both results convert and lead to the Quillet view; only result 2 also stores that later
    // conversions need no question.
    for (const auto& c : { Case { 1, false }, Case { 2, true } })
    {
        // Each answer needs an editor of its own, since a conversion leaves the shell on the
        // Quillet view, away from the button clicked here.
        EditorHarness editor;
        editor.click ("Convert");
        auto* dialog = dynamic_cast<ConvertQuilletWindow*> (editor.view().getCurrentWindow());
        ASSERT_NE (dialog, nullptr);
        dialog->exitModalState (c.result);
        dispatchMessagesUntil ([&] { return dynamic_cast<QuilletEditor*> (editor.shell->getCurrentView()) != nullptr; });

        // The wait above can also end by timing out, so the view is looked up again and checked
        // here.
        EXPECT_NE (dynamic_cast<QuilletEditor*> (editor.shell->getCurrentView()), nullptr) << c.result;
        EXPECT_EQ (readSettings().convertQuilletAlerts, c.convertWithoutAsking) << c.result;
        EXPECT_TRUE (readSettings().quilletMode) << c.result;
    }
}

//==============================================================================
// Run by CTest on screens of 1440 x 900 and 1920 x 1080 (KESTRIN_SCREEN_WIDTH tells which).
TEST (ViewSizeOwnScreen, AsksOnlyWhenTheNewSizeMayNotFit)
{
    // An unset variable reads as 0, which skips the test in an ordinary run.
    const auto width = juce::SystemStats::getEnvironmentVariable ("KESTRIN_SCREEN_WIDTH", {}).getIntValue();
    if (width == 0)
        GTEST_SKIP() << "runs on a screen of its own";

    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    // The expectations depend on the width, so a screen that differs from the variable must stop
    // the test here.
    ASSERT_EQ (display->userArea.getWidth(), width);

    EditorHarness editor (0);
    editor.click ("Size Button1");
    const bool asked = editor.exists ("Size change warning");
    // Size 1 is 1492 wide, about 1641 with the factor of 1.1 used below. That exceeds 1440 but
    // fits in 1920, so only the narrower screen brings the question.
    EXPECT_EQ (asked, width == 1440);

    if (asked)
    {
        // "No" keeps the size and puts the buttons back; "Yes" applies it.
        auto& question = editor.find ("Size change warning");
        EXPECT_TRUE (question.isCurrentlyModal());
        question.exitModalState (0);
        dispatchPendingMessages();
        EXPECT_FALSE (editor.exists ("Size change warning"));
        EXPECT_EQ (editor.view().getWidth(), 995);
        EXPECT_TRUE (editor.find<juce::Button> ("Size Button0").getToggleState());
        EXPECT_FALSE (editor.find<juce::Button> ("Size Button1").getToggleState());

        editor.click ("Size Button1");
        editor.find ("Size change warning").exitModalState (1);
        dispatchPendingMessages();
    }

    // Both routes meet here: the wide screen applied the size without asking, the narrow one after
    // "Yes".
    EXPECT_EQ (editor.view().getWidth(), 1492);
    EXPECT_EQ (readSettings().guiSizeIndex, 1);

    // At full scale 1990 x 1.1 exceeds both screens' widths.
    editor.click ("Size Button2");
    EXPECT_TRUE (editor.exists ("Size change warning"));

    // Closing the editor with the question open leaves nothing behind.
    editor.closeEditor();
    dispatchPendingMessages();
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    // The question was never answered, so size 2 must not have been stored.
    EXPECT_EQ (readSettings().guiSizeIndex, 1);
}

TEST (SimulationCommands, APresetThatFailsToLoadLeavesTheLoadedOnesName)
{
    EditorHarness editor;
    const auto folder = emptyPresetFolder();
    const auto good = folder.getChildFile ("Good.ksn");
    {
        ScopedChooserAnswer answer (good);
        editor.click ("Save Button");
    }
    ASSERT_TRUE (good.existsAsFile());

    auto* level = editor.processor->getParameters()[1];
    // Changed after the save, so reloading the good preset would show as a different level.
    level->setValueNotifyingHost (0.7f);
    const auto broken = folder.getChildFile ("A broken preset file.ksn");
    ASSERT_TRUE (broken.replaceWithText ("neither a preset nor anything else"));
    auto& box = editor.find<KestrinComboBox> ("Preset Combo Box");
    box.refresh();
    const auto index = box.getItemPaths().indexOf (broken.getFullPathName());
    ASSERT_GE (index, 0);
    // The broken file is picked like any other entry, so the failure happens on the normal loading
    // path.
    box.setSelectedId (index + 1, juce::sendNotificationSync);
    dispatchPendingMessages();

    EXPECT_EQ (juce::File (editor.processor->getPresetManager().getCurrentPresetPath()), good);
    EXPECT_EQ (box.getText(), "Good");
    // A long name would have set a tooltip, so an empty one shows that nothing of the broken
    // file's name stayed in the box.
    EXPECT_EQ (box.getTooltip(), "");
    // Nothing was loaded, neither the broken file nor the good one again.
    EXPECT_NEAR (level->getValue(), 0.7f, 1.0e-6f);
}
