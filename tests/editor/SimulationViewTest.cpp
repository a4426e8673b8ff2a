// The editor shell, the simulation view's layout and its dialog slot, with the processor's
// real view-switch timer and a real window.

#include "EditorTestSupport.h"

#include "editor/CheckInternetWindow.h"
#include "editor/DownloadMissingCabWindow.h"
#include "editor/FinalWindow.h"
#include "gui/AboutWindow.h"
#include "quillet/QuilletEditor.h"
#include "gui/ConvertQuilletWindow.h"
#include "gui/HotkeysWindow.h"
#include "gui/KestPopupMenuWindow.h"
#include "gui/KestrinComboBox.h"
#include "gui/KestrinSlider.h"
#include "gui/MarbelleMessageWindow.h"
#include "gui/KestrinViewport.h"

#include <gtest/gtest.h>

using namespace kestrin::test;

namespace
{
/** A dialog the test ends itself with a result. */
struct TestDialog : juce::Component
{
    TestDialog() { setSize (200, 100); }
};

// The pointer is taken before the move, which empties the unique_ptr. The view owns the dialog
// from then on, so the pointer is good only until another dialog replaces it or the view goes;
// tests that outlive either hold a SafePointer instead.
TestDialog* showDialog (SimulationInterface& view, int windowId)
{
    auto dialog = std::make_unique<TestDialog>();
    auto* raw = dialog.get();
    view.showModalWindow (std::move (dialog), windowId);
    return raw;
}

/** Every label text of a component and its children, one after the other. */
juce::String findLabelText (juce::Component& c)
{
    // Depth first, with no separator between labels, so callers search the result with contains()
    // and do not compare it whole.
    juce::String text;
    if (auto* label = dynamic_cast<juce::Label*> (&c))
        text << label->getText();
    for (auto* child : c.getChildren())
        text << findLabelText (*child);
    return text;
}

// JUCE runs the modal callback from a later message, not inside exitModalState(), so the pending
// messages are dispatched here. When this returns, the view has already handled the result.
void finish (juce::Component& dialog, int result)
{
    dialog.exitModalState (result);
    dispatchPendingMessages();
}
}

// The three sizes are 0.5, 0.75 and 1 times 1990 x 1020. At the middle one the width works out to
// 1492.5 and is expected as 1492, while the height is exactly 765.
TEST (EditorShell, SizesPerScaleAndTheViewOfTheTimer)
{
    struct Case
    {
        int sizeIndex, width, height;
    };

    for (const auto& c : { Case { 0, 995, 510 }, Case { 1, 1492, 765 }, Case { 2, 1990, 1020 } })
    {
        EditorHarness editor (c.sizeIndex);
        auto& view = editor.view();

        EXPECT_EQ (editor.shell->getNumChildComponents(), 1);
        EXPECT_EQ (view.getBounds(), juce::Rectangle<int> (0, 0, c.width, c.height));
        // The shell has its own position on the desktop, so only its size is compared with the
        // view's.
        EXPECT_EQ (editor.shell->getBounds().withZeroOrigin(), view.getBounds());
        EXPECT_FALSE (editor.shell->isResizable());
    }
}

// Reopening by hand, without the harness waiting for the view, lets the test look at the shell
// before the timer has run.
TEST (EditorShell, IsEmptyUntilTheTimerAndWaitsWhenClosedEarly)
{
    EditorHarness editor;
    editor.closeEditor();

    // A shell opened and closed within the timer's period: the timer fires without effect.
    editor.shell = dynamic_cast<MainInterface*> (editor.processor->createEditor());
    EXPECT_EQ (editor.shell->getNumChildComponents(), 0);
    // The shell has the size of the coming view even while it has no child, so a host that reads
    // the size at once gets the final one.
    EXPECT_EQ (editor.shell->getBounds().withZeroOrigin(), juce::Rectangle<int> (0, 0, 995, 510));
    editor.closeEditor();
    // The condition is never true, so messages run for the whole 250 ms, long enough for the timer
    // to fire after the shell is gone.
    dispatchMessagesUntil ([] { return false; }, 250);

    editor.openEditor();
    EXPECT_NE (dynamic_cast<SimulationInterface*> (editor.shell->getCurrentView()), nullptr);
}

// The popup menu, the slider's text editor and the dialog all hang on a view that the timer is
// about to delete. Each must go with it and leave nothing on screen or modal.
TEST (EditorShell, ReplacesTheViewWhileADialogAMenuAndAValueEditorAreOpen)
{
    EditorHarness editor;
    const auto presets = temporaryDataRoot().getChildFile ("Menu presets");
    presets.createDirectory();
    editor.processor->getPresetManager().setPresetFolder (presets.getFullPathName());
    presets.getChildFile ("Open menu.ksn").replaceWithText ("<preset/>");
    editor.processor->getPresetManager().setCurrentPresetPath (presets.getChildFile ("Open menu.ksn").getFullPathName());
    // The folder and the current preset were set after the first view was built, so the editor is
    // reopened to get a preset box that lists the file.
    editor.closeEditor();
    editor.openEditor();
    // The view is deleted during the test; a SafePointer turns null then, and that is also how the
    // test knows the swap has happened.
    juce::Component::SafePointer<SimulationInterface> first (&editor.view());
    auto& presetBox = editor.find<KestrinComboBox> ("Preset Combo Box");
    ASSERT_EQ (presetBox.getItemPaths().size(), 1);
    presetBox.showPopup();
    // The menu's window has to exist before the mode changes, or the later check for no active
    // menu would pass without testing anything.
    EXPECT_TRUE (dispatchMessagesUntil ([] { return ! KestPopupMenu::Window::getActiveWindows().isEmpty(); }, 2000));
    editor.find<KestrinSlider> ("Volume instance: 1").editValueAsText();
    juce::Component::SafePointer<juce::Component> dialogAlive (showDialog (editor.view(), 15));

    // Two mode changes within one period give one new view, of the mode in force then.
    editor.processor->setQuilletMode (true, false);
    // Both calls come before any message is dispatched, so the timer sees only the last mode. The
    // view is still rebuilt, although the mode is the same as at the start.
    editor.processor->setQuilletMode (false, false);
    dispatchMessagesUntil ([&] { return first == nullptr; });

    EXPECT_EQ (first, nullptr);
    EXPECT_EQ (dialogAlive, nullptr);
    EXPECT_TRUE (KestPopupMenu::Window::getActiveWindows().isEmpty());
    ASSERT_NE (dynamic_cast<SimulationInterface*> (editor.shell->getCurrentView()), nullptr);
    EXPECT_EQ (editor.shell->getNumChildComponents(), 1);
    EXPECT_FALSE (editor.processor->isQuilletMode());
}

// The shell has to follow the size of whichever view it holds: wider than 995 or 1990 for the
// quillet view, then back to exactly that width.
TEST (EditorShell, SwitchesToTheQuilletViewAndBackWithTheViewsSize)
{
    for (int sizeIndex : { 0, 2 })
    {
        EditorHarness editor (sizeIndex);
        editor.processor->setQuilletMode (true, false);
        // Asserted, because the view's pointer is used right after and the swap happens only once
        // the timer fires.
        ASSERT_TRUE (dispatchMessagesUntil ([&] { return dynamic_cast<QuilletEditor*> (editor.shell->getCurrentView()) != nullptr; }));

        auto* quillet = editor.shell->getCurrentView();
        EXPECT_EQ (editor.shell->getNumChildComponents(), 1);
        EXPECT_EQ (editor.shell->getBounds().withZeroOrigin(), quillet->getBounds());
        EXPECT_GT (quillet->getWidth(), sizeIndex == 2 ? 1990 : 995);

        editor.processor->setQuilletMode (false, false);
        ASSERT_TRUE (dispatchMessagesUntil ([&] { return dynamic_cast<SimulationInterface*> (editor.shell->getCurrentView()) != nullptr; }));
        EXPECT_EQ (editor.shell->getWidth(), sizeIndex == 2 ? 1990 : 995);
    }
}

// At full scale the bounds are the layout's unscaled numbers, so a moved control shows up here
// without any rounding.
TEST (SimulationView, ChildBoundsAtFullScale)
{
    EditorHarness editor (2);

    struct Case
    {
        const char* name;
        juce::Rectangle<int> bounds;
    };

    // The size buttons are 39 apart but 43 wide (1755, 1794, 1833), so neighbours overlap by 4.
    // The panel fills rows 0 to 769 and the mixer viewport starts at 771, one row below its end.
    for (const auto& c : { Case { "Compare", { 122, 108, 109, 33 } }, Case { "Save Button", { 119, 288, 109, 32 } },
                           Case { "Preset Combo Box", { 104, 240, 136, 20 } }, Case { "Convert", { 113, 199, 124, 26 } },
                           Case { "Infos Button", { 1755, 128, 123, 31 } }, Case { "Size Button0", { 1755, 176, 43, 29 } },
                           Case { "Size Button1", { 1794, 176, 43, 29 } }, Case { "Size Button2", { 1833, 176, 43, 29 } },
                           Case { "Mixer viewport", { 10, 771, 1896, 244 } }, Case { "Kestrin Editor", { 0, 0, 1990, 770 } } })
        EXPECT_EQ (editor.find (c.name).getBounds(), c.bounds) << c.name;

    EXPECT_TRUE (editor.find<juce::Button> ("Size Button2").getToggleState());
    EXPECT_FALSE (editor.find<juce::Button> ("Size Button0").getToggleState());
    // The property carries the button's size index, here 1 for the second button.
    EXPECT_EQ ((int) editor.find ("Size Button1").getProperties()["GuiSizeButton"], 1);
}

// Panel and mixer heights are rounded separately. At 0.75 they are 577.5 and 187.5, which give 578
// and 188, together 766 in a view 765 high; at the other two scales they add up exactly to 510 and
// 1020. The scroll bar's 22.5 becomes 22.
TEST (SimulationView, PanelHeightAndMixerViewportAtEachScale)
{
    struct Case
    {
        int sizeIndex, panel, mixerArea;
        juce::Rectangle<int> viewport;
        int scrollBar, step;
    };

    for (const auto& c : { Case { 0, 385, 125, { 10, 385, 943, 122 }, 15, 60 },
                           Case { 1, 578, 188, { 10, 579, 1419, 184 }, 22, 90 },
                           Case { 2, 770, 250, { 10, 771, 1896, 244 }, 30, 120 } })
    {
        EditorHarness editor (c.sizeIndex);
        auto& view = editor.view();
        auto& viewport = editor.find<KestrinViewport> ("Mixer viewport");

        EXPECT_EQ (view.getPanelHeight(), c.panel);
        EXPECT_EQ (view.getMixerAreaHeight(), c.mixerArea);
        EXPECT_EQ (viewport.getBounds(), c.viewport) << c.sizeIndex;
        EXPECT_EQ (viewport.getScrollBarThickness(), c.scrollBar);
        EXPECT_EQ (viewport.getVerticalScrollBar().getSingleStepSize(), (double) c.step);
        // The viewport scrolls the mixer itself, not a wrapper around it, and only vertically.
        EXPECT_EQ (viewport.getViewedComponent(), &editor.mixer());
        EXPECT_FALSE (viewport.isHorizontalScrollBarShown());
    }
}

// The panel has its final bounds from the start and only its visibility waits for the library, so
// nothing in the layout moves when the read ends.
TEST (SimulationView, TheCabinetPanelAppearsOnceTheLibraryIsRead)
{
    EditorHarness editor (0);
    auto& panel = editor.find ("Kestrin Editor");
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 995, 385));
    EXPECT_TRUE (dispatchMessagesUntil ([&] { return panel.isVisible(); }, 10000));

    // A view made after the read shows the panel at once.
    editor.closeEditor();
    editor.openEditor();
    // The panel is looked up again because the earlier reference died with the closed view. No
    // wait is allowed here: the panel has to be visible as soon as the view exists.
    EXPECT_TRUE (editor.find ("Kestrin Editor").isVisible());
}

// A name of 10 characters gets no tooltip, one of 16 gets its full text as tooltip. The exact
// limit between the two is not pinned here.
TEST (SimulationView, PresetNameAndItsTooltip)
{
    struct Case
    {
        const char* file;
        const char* tooltip;
    };

    for (const auto& c : { Case { "Short name.ksn", "" }, Case { "Sixteen chars ok.ksn", "Sixteen chars ok" } })
    {
        EditorHarness editor;
        // Only the path is set and no file is written by this test; the box takes its text from
        // the file name without the extension.
        editor.processor->getPresetManager().setCurrentPresetPath (temporaryDataRoot().getChildFile (c.file).getFullPathName());
        editor.closeEditor();
        editor.openEditor();

        auto& box = editor.find<juce::ComboBox> ("Preset Combo Box");
        EXPECT_EQ (box.getText(), juce::File (c.file).getFileNameWithoutExtension());
        EXPECT_EQ (box.getTooltip(), juce::String (c.tooltip));
    }
}

//==============================================================================
TEST (ViewDialogSlot, HoldsOneDialogAtATime)
{
    EditorHarness editor;
    auto& view = editor.view();
    // Showing the second dialog deletes the first, so the first can only be watched through a
    // SafePointer.
    juce::Component::SafePointer<juce::Component> first (showDialog (view, 0));
    auto* second = showDialog (view, 6);

    EXPECT_EQ (first, nullptr);
    EXPECT_EQ (view.getCurrentWindow(), second);
    EXPECT_TRUE (second->isCurrentlyModal());
    EXPECT_EQ (second->getParentComponent(), &view);
}

// What a result does depends on the id the dialog was shown with. For id 15, 1 switches to quillet
// mode, 2 also stores that no question is wanted again, 0 and 5 just close, and -1 leaves the
// dialog visible. The other ids listed just close, even the unknown 99.
TEST (ViewDialogSlot, ResultsByWindowId)
{
    struct Case
    {
        int windowId, result;
        bool hidden, quillet, convertWithoutAsking;
    };

    for (const auto& c : { Case { 0, 0, true, false, false }, Case { 6, 1, true, false, false },
                           Case { 7, 0, true, false, false }, Case { 15, 0, true, false, false },
                           Case { 15, 1, true, true, false }, Case { 15, 2, true, true, true },
                           Case { 15, 5, true, false, false }, Case { 15, -1, false, false, false },
                           Case { 99, 1, true, false, false } })
    {
        EditorHarness editor;
        auto* dialog = showDialog (editor.view(), c.windowId);
        finish (*dialog, c.result);

        const auto trace = "id " + std::to_string (c.windowId) + " result " + std::to_string (c.result);
        // The dialog is still read after its result was handled: closing hides it but leaves it in
        // the view's slot, so the pointer remains valid.
        EXPECT_EQ (! dialog->isVisible(), c.hidden) << trace;
        EXPECT_EQ (editor.processor->isQuilletMode(), c.quillet) << trace;
        EXPECT_EQ (editor.processor->currentSettings().convertQuilletAlerts, c.convertWithoutAsking) << trace;
    }
}

// Each cabinet that cannot be found leaves a warning with the processor. The view shows them in
// order, one at a time, and a warning leaves the queue only when its window is closed.
TEST (ViewDialogSlot, CabinetWarningsOneAfterTheOther)
{
    EditorHarness editor;
    auto& view = editor.view();
    editor.processor->loadInstanceCabinet (0, "/nowhere/first.wav", false);
    editor.processor->loadInstanceCabinet (1, "/nowhere/second.wav", false);

    // Visibility and modality are checked as well as the type, because a closed dialog can remain
    // in the slot, hidden. The file name tells the first warning from the second.
    const auto warningShown = [&view] (const char* name)
    {
        auto* window = dynamic_cast<MarbelleMessageWindow*> (view.getCurrentWindow());
        return window != nullptr && window->getName() == "Warning" && window->isVisible() && window->isCurrentlyModal()
               && findLabelText (*window).contains (name);
    };

    ASSERT_TRUE (dispatchMessagesUntil ([&] { return warningShown ("first.wav"); }, 2000));
    EXPECT_TRUE (view.isWarningShown());
    // Read only after the assertion, which guarantees that the slot holds a window to finish.
    auto* first = view.getCurrentWindow();

    // While it is open the next warning waits.
    dispatchMessagesUntil ([] { return false; }, 200);
    EXPECT_EQ (view.getCurrentWindow(), first);

    finish (*first, 0);
    // Closing the first window removed its warning, so the second one is now at the front, even
    // before its window opens.
    EXPECT_EQ (editor.processor->getFirstCabinetWarning().name, "/nowhere/second.wav");
    ASSERT_TRUE (dispatchMessagesUntil ([&] { return warningShown ("second.wav"); }, 2000));

    finish (*view.getCurrentWindow(), 0);
    // Kind 0 is what the processor returns when no warning is left.
    EXPECT_EQ (editor.processor->getFirstCabinetWarning().kind, 0);
    EXPECT_FALSE (view.isWarningShown());
}

TEST (ViewDialogSlot, ConvertAsksFirstAndSwitchesOnOK)
{
    EditorHarness editor;
    auto& view = editor.view();
    editor.click ("Convert");

    auto* dialog = dynamic_cast<ConvertQuilletWindow*> (view.getCurrentWindow());
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->isCurrentlyModal());
    // While a dialog is open, showWindow() refuses and leaves the slot alone, unlike
    // showModalWindow(), which replaces the open dialog.
    EXPECT_FALSE (view.showWindow (9));
    EXPECT_EQ (view.getCurrentWindow(), dialog);

    finish (*dialog, 1);
    EXPECT_TRUE (editor.processor->isQuilletMode());
    // The mode has changed but the timer has not yet swapped the view, so the old reference still
    // works. The 9 opens the about window here; it is a different numbering from the ids given to
    // showModalWindow(), where 9 goes with the cabinet downloads.
    EXPECT_TRUE (view.showWindow (9));
    EXPECT_NE (dynamic_cast<AboutWindow*> (view.getCurrentWindow()), nullptr);
}

// Result 2 both switches the mode and stores the choice, so the next click on Convert has to
// switch at once.
TEST (ViewDialogSlot, ConvertWithoutAskingOnceToldSo)
{
    EditorHarness editor;
    juce::Component::SafePointer<SimulationInterface> first (&editor.view());
    auto* dialog = showDialog (editor.view(), 15);
    finish (*dialog, 2);
    editor.processor->setQuilletMode (false, false);
    // Waiting for the old view to go makes sure the click lands in the new one, whose slot is
    // empty. A null current window then proves that no dialog was opened.
    dispatchMessagesUntil ([&] { return first == nullptr; });

    editor.click ("Convert");
    EXPECT_TRUE (editor.processor->isQuilletMode());
    EXPECT_EQ (editor.view().getCurrentWindow(), nullptr);
}

// Result 17 is followed by the final window, 0 by nothing. In the second case the slot still holds
// the download window, so the cast gives null.
TEST (ViewDialogSlot, MissingCabinetDownloadsEndWithTheInstalledCabinets)
{
    for (int result : { 0, 17 })
    {
        EditorHarness editor;
        auto& view = editor.view();
        view.showModalWindow (std::make_unique<DownloadMissingCabWindow>(), 9);
        finish (*view.getCurrentWindow(), result);

        auto* final = dynamic_cast<FinalWindow*> (view.getCurrentWindow());
        EXPECT_EQ (final != nullptr, result == 17) << result;

        if (final != nullptr)
        {
            EXPECT_TRUE (final->isCurrentlyModal());
            finish (*final, FinalWindow::resultOk);
            EXPECT_FALSE (final->isVisible());
        }
    }
}

// The first dialog has id 15, the one whose results can change the mode. If its late callback
// acted on the slot's present content, it would hide the second dialog.
TEST (ViewDialogSlot, AReplacedDialogsLateResultIsIgnored)
{
    EditorHarness editor;
    auto& view = editor.view();
    showDialog (view, 15);
    auto* second = showDialog (view, 0);

    // The first dialog's modal state ended when it was deleted; its callback finds it replaced.
    dispatchPendingMessages();
    EXPECT_TRUE (second->isVisible());
    EXPECT_TRUE (second->isCurrentlyModal());

    // Result 1 would switch the mode under id 15. The mode staying off shows that the second
    // dialog is handled under its own id, 0.
    finish (*second, 1);
    EXPECT_FALSE (second->isVisible());
    EXPECT_FALSE (editor.processor->isQuilletMode());
}

// Closing the editor deletes the dialog and ends its modal state, but that must not count as an
// answer from the user.
TEST (ViewDialogSlot, ClosingTheEditorWithEachDialogOpenRunsNoResult)
{
    struct Case
    {
        int windowId;
        // A factory and not a finished dialog, so that each one is built only when its own editor
        // exists.
        std::function<std::unique_ptr<juce::Component>()> make;
    };

    const Case cases[] = {
        { 0, [] { return std::make_unique<AboutWindow>(); } },
        { 0, [] { return std::make_unique<HotkeysWindow>(); } },
        { 6, [] { return std::make_unique<CheckInternetWindow> (1); } },
        { 7, [] { return std::make_unique<MarbelleMessageWindow> ("Connection Error Window", "Internet Connection Error",
                                                                  "unreachable", "Close", juce::Justification::centred); } },
        { 9, [] { return std::make_unique<DownloadMissingCabWindow>(); } },
        { 12, [] { return std::make_unique<MarbelleMessageWindow> ("Warning", "Warning", "warning", "Close",
                                                                   juce::Justification::horizontallyJustified); } },
        { 15, [] { return std::make_unique<ConvertQuilletWindow>(); } },
    };

    for (const auto& c : cases)
    {
        EditorHarness editor;
        // This waiting warning is a probe: had closing the editor run the warning's result, it
        // would have been removed from the queue.
        editor.processor->loadInstanceCabinet (0, "/nowhere/kept.wav", false);
        editor.view().showModalWindow (c.make(), c.windowId);
        juce::Component::SafePointer<juce::Component> dialog (editor.view().getCurrentWindow());
        editor.closeEditor();
        // Modal callbacks arrive as messages, so they are let through now, when the view they
        // belong to no longer exists.
        dispatchPendingMessages();

        EXPECT_EQ (dialog, nullptr) << c.windowId;
        // A modal component left behind would block input to the windows opened afterwards.
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0) << c.windowId;
        EXPECT_FALSE (editor.processor->isQuilletMode()) << c.windowId;
        EXPECT_EQ (editor.processor->getFirstCabinetWarning().name, "/nowhere/kept.wav") << c.windowId;
    }
}
