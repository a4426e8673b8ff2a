/*
 * Shows the plug-in's dialogs one at a time in a DialogHarness and checks how they end, what they
 * say and where their buttons lie. The tests are mostly tables: a row names a factory, the loop
 * builds a fresh dialog from it, acts on it by click or key, and compares the outcome. Factories
 * are used instead of ready dialogs because the harness takes ownership of the window it shows.
 */
#include "editor/CheckInternetWindow.h"
#include "gui/AboutWindow.h"
#include "gui/ConvertQuilletWindow.h"
#include "gui/DialogTestSupport.h"
#include "gui/HotkeysWindow.h"
#include "gui/MarbelleLogWindow.h"
#include "gui/MarbelleMessageWindow.h"
#include "gui/MarbelleYesNoMessageWindow.h"
#include "gui/MarbelleYesNoMessageWindowLongButtons.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

using namespace kestrin::test;

namespace
{
using Factory = std::function<std::unique_ptr<MarbelleDialogWindow>()>;

std::unique_ptr<MarbelleDialogWindow> message()
{
    return std::make_unique<MarbelleMessageWindow> ("Warning", "Missing cabinet", "The cabinet was replaced.", "Close",
                                                    juce::Justification::centred);
}

// Builds the message in steps instead of through the long constructor. The two forms differ in
// behaviour: Return closes this one with 0 and leaves the long form open.
std::unique_ptr<MarbelleDialogWindow> completedMessage()
{
    auto window = std::make_unique<MarbelleMessageWindow> ("Warning", "Missing cabinet");
    window->setMessage ("The cabinet was replaced.");
    window->addButton ("Close");
    return window;
}

std::unique_ptr<MarbelleDialogWindow> yesNo()
{
    return std::make_unique<MarbelleYesNoMessageWindow> ("Question", "Delete", "Delete the line?", "No", "Yes");
}

std::unique_ptr<MarbelleDialogWindow> longYesNo()
{
    return std::make_unique<MarbelleYesNoMessageWindowLongButtons> ("Question", "Preset", "Keep the changes?", "Discard changes",
                                                                    "Keep changes");
}

std::unique_ptr<MarbelleDialogWindow> logWindow()
{
    return std::make_unique<MarbelleLogWindow> ("Log Window", "Log file", "line 1\nline 2", "Close");
}

std::unique_ptr<MarbelleDialogWindow> about()
{
    return std::make_unique<AboutWindow> (juce::AudioProcessor::wrapperType_VST3);
}

std::unique_ptr<MarbelleDialogWindow> hotkeys() { return std::make_unique<HotkeysWindow>(); }
std::unique_ptr<MarbelleDialogWindow> conversion() { return std::make_unique<ConvertQuilletWindow>(); }

// A missing component or one of another type gives a marker text with the name in it, so the
// comparison fails readably instead of following a null pointer.
juce::String labelText (DialogHarness& harness, const juce::String& name)
{
    auto* label = dynamic_cast<juce::Label*> (harness.window.find (name));
    return label != nullptr ? label->getText() : "<no label " + name + ">";
}
}

TEST (MessageDialogsTest, EveryButtonEndsItsDialogWithItsResult)
{
    const struct
    {
        const char* dialog;
        Factory make;
        const char* button;
        // Ticks "Don't Show again" before the button is clicked. In the conversion dialog this
        // turns the result of OK from 1 into 2, while Cancel stays 0.
        bool tickFirst;
        int result;
    } cases[] = {
        { "message", message, "Close", false, 0 },
        { "completed message", completedMessage, "Close", false, 0 },
        { "yes/no", yesNo, "No", false, 0 },
        { "yes/no", yesNo, "Yes", false, 1 },
        { "long yes/no", longYesNo, "Discard changes", false, 0 },
        { "long yes/no", longYesNo, "Keep changes", false, 1 },
        { "log", logWindow, "Close", false, 0 },
        { "about", about, "OK", false, 0 },
        { "hotkeys", hotkeys, "OK", false, 0 },
        { "conversion", conversion, "OK", false, 1 },
        { "conversion", conversion, "OK", true, 2 },
        { "conversion", conversion, "Cancel", false, 0 },
        { "conversion", conversion, "Cancel", true, 0 },
    };

    for (const auto& c : cases)
    {
        // A new harness per row keeps one dialog's result from being taken for the next one's.
        DialogHarness harness;
        harness.show (c.make());

        if (c.tickFirst)
        {
            // Both checks are assertions because the row's result means nothing if the tick failed
            // or already closed the dialog.
            harness.click ("Don't Show again");
            ASSERT_TRUE (harness.button ("Don't Show again").getToggleState());
            ASSERT_FALSE (harness.endedAfterPumping()) << "the toggle alone ends nothing";
        }

        harness.click (c.button);
        // Compared as an optional, so a dialog that never ended (no value) differs from one that
        // ended with 0.
        EXPECT_EQ (harness.waitForResult(), std::optional<int> (c.result)) << c.dialog << " " << c.button;
    }
}

TEST (MessageDialogsOwnDisplayTest, ReturnPressesTheButtonThatHasItAsShortcut)
{
    // Comes before a dialog is made, so a skipped run opens no window.
    KESTRIN_SKIP_WITHOUT_OWN_DISPLAY();
    const struct
    {
        const char* dialog;
        Factory make;
        // No value means that Return must leave the dialog open.
        std::optional<int> result;
    } cases[] = {
        { "message (long form)", message, std::nullopt },
        { "completed message", completedMessage, 0 },
        { "yes/no", yesNo, std::nullopt },
        { "long yes/no", longYesNo, std::nullopt },
        { "log", logWindow, 0 },
        { "about", about, 0 },
        { "hotkeys", hotkeys, 0 },
        { "conversion", conversion, 1 },
        { "connection", [] { return std::make_unique<CheckInternetWindow> (1); }, std::nullopt },
    };

    for (const auto& c : cases)
    {
        DialogHarness harness;
        harness.show (c.make());
        // Must stop the test on failure: rows that expect nothing to happen would also pass if no
        // key had been sent.
        ASSERT_TRUE (typeReturnKey()) << c.dialog;

        // Tests whether a result is expected, not its value, so the rows with 0 take this branch
        // too.
        if (c.result)
            EXPECT_EQ (harness.waitForResult(), c.result) << c.dialog;
        else
            EXPECT_FALSE (harness.endedAfterPumping()) << c.dialog;
    }
}

// Compares whole texts, line breaks included, so a change of wording in a dialog has to be
// repeated in this table. The about text depends on the wrapper type: the two plug-in formats add
// a trademark notice, standalone has the version alone.
TEST (MessageDialogsTest, FixedTextsAndTitles)
{
    const struct
    {
        Factory make;
        const char* windowName;
        // The component name to look up, which need not match the dialog: the conversion text also
        // sits in "About Label".
        const char* label;
        juce::String text;
    } cases[] = {
        { about, "About", "About Label",
          "Kestrin Velmora Version:  4.4.4\n\nVST3 is a trademark of Steinberg Media Technologies GmbH\n"
          "VST3 Plug-In Technology by Steinberg\n\n" },
        { [] { return std::make_unique<AboutWindow> (juce::AudioProcessor::wrapperType_VST); }, "About", "About Label",
          "Kestrin Velmora Version:  4.4.4\n\nVST is a trademark of Steinberg Media Technologies GmbH\n"
          "VST Plug-In Technology by Steinberg\n\n" },
        { [] { return std::make_unique<AboutWindow> (juce::AudioProcessor::wrapperType_Standalone); }, "About", "About Label",
          "Kestrin Velmora Version:  4.4.4\n\n" },
        { hotkeys, "Hotkeys", "Hotkeys Label",
          "Direction arrows: Change channel focus\nSHIFT + C: Copy the selected channel\nSHIFT + V: Paste to the selected channel\n"
          "SHIFT + change parameter: Link, change the counterpart parameter on the opposite channel\n"
          "CTRL + change parameter: Fine control\nALT + click on a parameter: Set default value" },
        { conversion, "Preset conversion", "About Label",
          "The conversion from the Simulation mode to the Quillet mode is likely to change the sound of your preset.\n"
          "Some parameters will be overriden, and if you are using a User file, it will be replaced by a Marbelle Virtual "
          "Cabinet. You will be able to revert back to the Simulation mode, but the overriden parameters will be lost.\n"
          "Do you want to continue?" },
    };

    for (const auto& c : cases)
    {
        DialogHarness harness;
        auto& dialog = harness.show (c.make());
        EXPECT_EQ (dialog.getName(), c.windowName);
        EXPECT_EQ (labelText (harness, c.label), c.text) << c.windowName;
        // The visible title has to repeat the window name in these dialogs. That does not hold for
        // message dialogs, whose title is the caller's, as the next test shows with "Preset".
        EXPECT_EQ (labelText (harness, "Title"), dialog.getName());
    }

    // Only the first entry spells out the pair type; the braced entries after it convert to that
    // type. This loop captures the dialogs and asserts nothing about them.
    for (const auto& [name, make] : { std::pair<const char*, Factory> { "hotkeys", hotkeys }, { "conversion", conversion },
                                      { "question", longYesNo } })
    {
        DialogHarness harness;
        captureForReview (harness.show (make()), name);
    }
}

TEST (MessageDialogsTest, MessageDialogsPlaceTheCallersTextsAndHideOnlyTheSocialLinks)
{
    DialogHarness harness;
    auto& dialog = harness.show (longYesNo());
    EXPECT_EQ (labelText (harness, "Title"), "Preset");
    // Both buttons are 180 wide on the same row: the first spans x 100 to 280, which leaves a gap
    // of 50 before the second at 330.
    EXPECT_EQ (harness.button ("Discard changes").getBounds(), juce::Rectangle<int> (100, 270, 180, 24));
    EXPECT_EQ (harness.button ("Keep changes").getBounds(), juce::Rectangle<int> (330, 270, 180, 24));
    // The support button has to stay visible although the social links are hidden.
    EXPECT_TRUE (harness.button ("Create a support ticket").isVisible());

    // Counts the visible children of the header. A missing "top component" would leave the count
    // at 0 and fail the check as well.
    int visibleHeaderButtons = 0;

    for (auto* c : dialog.getChildren())
        if (c->getName() == "top component")
            for (auto* b : c->getChildren())
                visibleHeaderButtons += b->isVisible() ? 1 : 0;

    EXPECT_EQ (visibleHeaderButtons, 1);   // the wordmark only
}

TEST (MessageDialogsTest, TheLogWindowShowsItsTextScrollablyAndEditsOnlyTheDisplay)
{
    juce::String longText;

    // Eighty lines are meant to overflow the editor; the height comparison below proves that they
    // do.
    for (int i = 0; i < 80; ++i)
        longText << "12:00:0" << (i % 10) << " trace line " << i << "\n";

    DialogHarness harness;
    harness.show (std::make_unique<MarbelleLogWindow> ("Log Window", "Log file", longText, "Close"));
    // The log text sits in a text editor, not a label, so labelText() would not find it.
    auto* editor = dynamic_cast<juce::TextEditor*> (harness.window.find ("About Label"));
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getText(), longText);
    // Text taller than its editor can only be read by scrolling.
    EXPECT_GT (editor->getTextHeight(), editor->getHeight());
    EXPECT_FALSE (editor->isReadOnly());

    captureForReview (*harness.window.find ("Log Window"), "log");
}
