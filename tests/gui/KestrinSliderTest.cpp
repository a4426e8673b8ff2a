/*
 * Checks a parameter knob from both ends: the conversion between values and text, then mouse,
 * wheel and text entry on a knob placed in a real window. Conversion tests build a bare knob per
 * row, where the row number decides whether a value is a table index or a plain number.
 * Interaction tests share a fixture that counts value changes, so they can tell one notification
 * from none or several. The value box is a child of the knob, and the text editor is in turn a
 * child of that box, open modally while messages are dispatched by hand.
 */
#include "foundation/DefinitionTables.h"
#include "foundation/ParameterDisplay.h"
#include "gui/KestrinSlider.h"
#include "gui/KestrinSliderLabel.h"
#include "gui/KestrinSliderTextEditor.h"
#include "gui/ResizableEditor.h"
#include "gui/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using kestrin::test::dispatchMessagesUntil;
using kestrin::test::dispatchPendingMessages;
using kestrin::test::MouseDriver;
using kestrin::test::TestWindow;

/** A knob set up as the panels set theirs: the row's table (0..127 in steps of 1) or the
    row's own range. */
std::unique_ptr<KestrinSlider> makeKnob (int row, const juce::String& suffix = {}, double min = -100.0,
                                         double max = 100.0, double interval = 1.0)
{
    // The row goes in twice: to the constructor, and to look up the table. A row without a table
    // gets a null table and uses the range passed by the caller.
    auto knob = std::make_unique<KestrinSlider> ("Knob", row);
    knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob->setValueTable (getParameterValueTable (row));

    // A table knob's value is an index into the table, so min, max and interval are ignored for
    // such rows.
    if (getParameterValueTable (row) != nullptr)
        knob->setRange (0.0, 127.0, 1.0);
    else
        knob->setRange (min, max, interval);

    knob->setTextValueSuffix (suffix);
    return knob;
}

struct TextCase
{
    int row;
    const char* suffix;
    double value;
    const char* text;
};

// Each case gets a new knob, so no suffix or range carries over from one row to the next.
class SliderText : public testing::TestWithParam<TextCase>
{
};

TEST_P (SliderText, ShowsTheRowsDisplayValue)
{
    const auto& c = GetParam();
    auto knob = makeKnob (c.row, c.suffix);
    EXPECT_EQ (knob->getTextFromValue (c.value), juce::String (c.text));
}

// Ties are settled differently by row kind. A table index of 126.5 goes up to entry 127, but pan
// and volume ties go to the even number: 2.5 gives 2R, -3.5 gives 4L and -2.5 gives -2 dB. A
// change of rounding function in either path shows up here.
INSTANTIATE_TEST_SUITE_P (
    Rows, SliderText,
    testing::Values (TextCase { rowEqFreq0 + 5, " kHz", 127.0, "20 kHz" },   // a whole entry prints no decimals
                     TextCase { rowEqFreq0 + 5, " kHz", 15.0, "2.5 kHz" },
                     TextCase { rowEqFreq0 + 5, "", 0.49, "1" },
                     TextCase { rowEqFreq0 + 1, " Hz", 126.5, "20000 Hz" }, // 126.5 names entry 127
                     TextCase { rowEqFreq0 + 1, " Hz", 126.49, "19300 Hz" },
                     TextCase { rowChannelVol, " dB", 0.0, "-97.6 dB" },
                     TextCase { rowChannelVol, " dB", 91.0, "0.4 dB" },
                     TextCase { rowEqLowType + 1, "", 0.0, "0.01" },
                     TextCase { rowEqLowType + 1, "", 127.0, "4" },
                     TextCase { rowCompAttack, " ms", 0.0, "0.1 ms" },
                     TextCase { rowCompRelease, " ms", 127.0, "500 ms" },
                     TextCase { rowChannelPan, " %", -12.0, "12L" }, // pan texts carry no suffix
                     TextCase { rowChannelPan, " %", 0.0, "0" },
                     TextCase { rowChannelPan, " %", 12.4, "12R" },
                     TextCase { rowChannelPan, " %", 2.5, "2R" },
                     TextCase { rowChannelPan, " %", -3.5, "4L" },
                     TextCase { rowPwAmpVolume, " dB", 3.4, "3 dB" },
                     TextCase { rowPwAmpVolume, " dB", -2.5, "-2 dB" }));

TEST (KestrinSlider, DecimalsOfAFormulaRowComeFromTheSlider)
{
    // The interval of 0.01 and the two decimal places are set together; with the whole-number
    // setup used above, 3.4 is shown as 3 dB.
    auto knob = makeKnob (rowPwAmpVolume, " dB", -10.0, 10.0, 0.01);
    knob->setNumDecimalPlacesToDisplay (2);
    EXPECT_EQ (knob->getTextFromValue (3.14159), "3.14 dB");
}

// The expected value is on the slider's scale, which for a table row is the entry's index and not
// the number typed.
struct ParseCase
{
    int row;
    const char* suffix;
    const char* typed;
    double value;
};

class SliderParse : public testing::TestWithParam<ParseCase>
{
};

TEST_P (SliderParse, ReadsTypedTextIntoTheSlidersScale)
{
    const auto& c = GetParam();
    auto knob = makeKnob (c.row, c.suffix);
    // Parsing is called directly, so nothing here sets the knob's value.
    EXPECT_DOUBLE_EQ (knob->getValueFromText (c.typed), c.value) << c.typed;
}

// Leading spaces and plus signs are skipped and reading stops at the first character that doesn't
// fit, so "1,5" gives 1. For a table row the nearest entry wins: 1001 Hz finds the 1000 Hz entry,
// index 49, and numbers beyond the table end at index 0 or 127. Text without a number counts as 0,
// which on the frequency row also leads to index 0.
INSTANTIATE_TEST_SUITE_P (
    Typed, SliderParse,
    testing::Values (ParseCase { rowPwAmpVolume, " dB", "  +12.5 dB", 12.5 },
                     ParseCase { rowPwAmpVolume, " dB", "+ +7", 7.0 },
                     ParseCase { rowPwAmpVolume, " dB", "1,5", 1.0 },
                     ParseCase { rowPwAmpVolume, " dB", "loud", 0.0 },
                     ParseCase { rowPwAmpVolume, " dB", "-3.25", -3.25 },
                     ParseCase { rowChannelPan, "", "12L", -12.0 },
                     ParseCase { rowChannelPan, "", "12R", 12.0 },
                     ParseCase { rowChannelPan, "", "12", 12.0 },
                     ParseCase { rowEqFreq0 + 5, " kHz", "  + 2.5 kHz", 15.0 },
                     ParseCase { rowEqFreq0 + 1, " Hz", "1000 Hz", 49.0 },
                     ParseCase { rowEqFreq0 + 1, " Hz", "1001", 49.0 },
                     ParseCase { rowEqFreq0 + 1, " Hz", "99999", 127.0 },
                     ParseCase { rowEqFreq0 + 1, " Hz", "none", 0.0 },
                     ParseCase { rowChannelVol, " dB", "0 dB", 90.0 },
                     ParseCase { rowChannelVol, " dB", "-200", 0.0 }));

class KnobInWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        // The window takes over the knob and hands back a reference; the fixture keeps just a
        // plain pointer to it.
        knob = &window.add (makeKnob (rowChannelPan, {}, -50.0, 50.0, 1.0));
        knob->setDefaultValue (0.0);
        ResizableEditor placement;
        placement.setScaledSliderBounds (knob, 100, 100, 68, 104, 56, 70);
        // Start at 20, away from the default of 0, so that a reset is visible. The value is set
        // silently and before the callback is attached, which leaves the change count at 0.
        knob->setValue (20.0, juce::dontSendNotification);
        knob->onValueChange = [this] { ++changes; };
        // Park the pointer away from the knob, so that a test begins without hover and with the
        // value box hidden.
        mouse.move ({ 5, 5 });
    }

    // Both centres are worked out when asked for, so they follow the current layout.
    juce::Point<int> knobCentre() const { return mouse.centreOf (*knob); }
    juce::Point<int> boxCentre() const { return mouse.centreOf (*knob->getValueBox()); }

    TestWindow window;
    // The driver is built from the window, so the window must stay declared before it.
    MouseDriver mouse { window };
    KestrinSlider* knob = nullptr;
    int changes = 0;
};

TEST_F (KnobInWindow, AltPressRestoresTheDefaultAndAltDragDoesNotMove)
{
    const auto alt = juce::ModifierKeys (juce::ModifierKeys::altModifier);
    const auto centre = knobCentre();

    mouse.down (centre, alt);
    EXPECT_DOUBLE_EQ (knob->getValue(), 0.0);
    // The reset must notify once, as a change made by the user does.
    EXPECT_EQ (changes, 1);

    // A move counts as a drag only while a button flag is set, so the left button is added to ALT
    // here. The upward drag of 40 pixels must leave the restored default alone.
    mouse.move (centre.translated (0, -40), alt.withFlags (juce::ModifierKeys::leftButtonModifier));
    EXPECT_DOUBLE_EQ (knob->getValue(), 0.0);
    mouse.up (centre.translated (0, -40), alt);

    // Without ALT the same drag moves the knob.
    mouse.down (centre);
    mouse.move (centre.translated (0, -40), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    mouse.up (centre.translated (0, -40));
    EXPECT_GT (knob->getValue(), 0.0);
}

TEST_F (KnobInWindow, EachWheelEventStepsOneIntervalAndASidewaysSwipeNone)
{
    // The steps run in sequence on one knob, so each expected value builds on the one before: 20,
    // 21, 22, 21, 21.
    const auto centre = knobCentre();
    struct Step
    {
        float dx, dy;
        double expected;
    };

    // Just the sign of the vertical movement matters: 0.5 and 0.02 both add one interval of 1, and
    // -0.9 takes one away.
    for (const auto& step : { Step { 0.0f, 0.5f, 21.0 }, Step { 0.0f, 0.02f, 22.0 }, Step { 0.0f, -0.9f, 21.0 },
                              Step { 0.7f, 0.0f, 21.0 } })
    {
        mouse.wheel (centre, step.dx, step.dy);
        EXPECT_DOUBLE_EQ (knob->getValue(), step.expected) << step.dx << " " << step.dy;
    }

    // At the top of the range a further step up is held at the maximum.
    knob->setValue (50.0, juce::dontSendNotification);
    mouse.wheel (centre, 0.0f, 1.0f);
    EXPECT_DOUBLE_EQ (knob->getValue(), 50.0);

    // An interval of 0 means a continuous slider, which has no step size for the wheel to use, so
    // the value stays put.
    knob->setRange (-50.0, 50.0, 0.0);
    knob->setValue (10.0, juce::dontSendNotification);
    mouse.wheel (centre, 0.0f, 1.0f);
    EXPECT_DOUBLE_EQ (knob->getValue(), 10.0);
}

TEST_F (KnobInWindow, ValueBoxShowsWhileHoveredAndForFifteenTicks)
{
    auto* box = knob->getValueBox();
    ASSERT_NE (box, nullptr);
    EXPECT_FALSE (box->isVisible());

    mouse.move (knobCentre());
    EXPECT_TRUE (box->isVisible());

    mouse.move ({ 5, 5 });
    EXPECT_TRUE (box->isVisible()) << "leaving is not handled; the next tick hides it";
    knob->tickValueBox();
    EXPECT_FALSE (box->isVisible());

    // Showing the box by call, with the pointer elsewhere, starts the countdown that the ticks
    // below use up.
    knob->setValueBoxShown (true);

    for (int tick = 1; tick <= KestrinSlider::valueBoxDisplayTicks; ++tick)
    {
        knob->tickValueBox();
        EXPECT_TRUE (box->isVisible()) << "tick " << tick;
    }

    // The box survives the full count and disappears on the tick after it; a tick count of -1 then
    // means that no countdown is running.
    knob->tickValueBox();
    EXPECT_FALSE (box->isVisible());
    EXPECT_EQ (knob->getValueBoxTicks(), -1);

    knob->setValueBoxShown (true);
    // Starting at 0 and including the limit gives one tick more than the display count, just
    // enough to hide the box.
    for (int tick = 0; tick <= KestrinSlider::valueBoxDisplayTicks; ++tick)
        knob->tickValueBox();
    mouse.move (boxCentre());
    knob->setValueBoxShown (true);
    // The same number of ticks hid the box a moment ago; now the pointer rests on it.
    for (int tick = 0; tick <= KestrinSlider::valueBoxDisplayTicks; ++tick)
        knob->tickValueBox();
    EXPECT_TRUE (box->isVisible()) << "the mouse over the box keeps it";
}

TEST_F (KnobInWindow, HiddenValueBoxStaysHiddenWhileHoveredEditedOrShown)
{
    // Hiding must win over the three things that normally bring the box up: hovering, an explicit
    // show and editing.
    knob->setValueBoxHidden (true);
    auto* box = knob->getValueBox();

    mouse.move (knobCentre());
    EXPECT_FALSE (box->isVisible());

    knob->setValueBoxShown (true);
    EXPECT_FALSE (box->isVisible());

    knob->editValueAsText();
    // Editing still starts inside the invisible box, so the editing state can't be used to tell
    // whether the box is visible.
    EXPECT_TRUE (box->isEditing());
    knob->updateValueBoxVisibility();
    EXPECT_FALSE (box->isVisible());
}

/** Types into the open editor as the keyboard would: the text replaces the selection. */
void type (KestrinSliderTextEditor& editor, const juce::String& text)
{
    // Key code 0 with a text character reaches the editor as plain input. The first character
    // replaces the highlighted text and the following ones are added after it.
    for (auto c : text)
        editor.keyPressed (juce::KeyPress (0, juce::ModifierKeys(), c));
}

struct CloseCase
{
    const char* name;
    const char* typed;
    double expected;
};

// The fixture already derives from testing::Test, so the parameter comes in through the interface
// class; TestWithParam would bring in a second Test base.
class ValueEditorClose : public KnobInWindow,
                         public testing::WithParamInterface<CloseCase>
{
};

TEST_P (ValueEditorClose, AppliesWhatWasTypedHoweverTheEditorCloses)
{
    const auto& c = GetParam();
    const juce::String how (c.name);

    // Opening by double-click must not change the value, since the change count is checked at the
    // end.
    mouse.doubleClick (knobCentre());

    // The editor is a modal child of the box, running without a nested loop.
    auto* box = knob->getValueBox();
    ASSERT_TRUE (box->isEditing());
    auto* editor = box->getValueEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getParentComponent(), box);
    EXPECT_TRUE (editor->isCurrentlyModal());
    // The editor opens with the formatted text, fully selected, so typing replaces it without
    // deleting first.
    EXPECT_EQ (editor->getText(), "20R");
    EXPECT_EQ (editor->getHighlightedText(), "20R");
    EXPECT_TRUE (box->isVisible());

    type (*editor, c.typed);
    EXPECT_DOUBLE_EQ (knob->getValue(), 20.0) << "nothing applied while typing";

    // Escape isn't a cancel here: it applies the typed text just as return and an outside click
    // do.
    if (how == "escape")
        editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    else if (how == "return")
        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    else
        mouse.click ({ 5, 5 });

    // Closing finishes through the message queue, so messages are pumped until the box reports it,
    // with a limit so that a stuck editor fails the test.
    ASSERT_TRUE (dispatchMessagesUntil ([box] { return ! box->isEditing(); }, 2000));
    EXPECT_EQ (box->getValueEditor(), nullptr);
    EXPECT_DOUBLE_EQ (knob->getValue(), c.expected);
    // One notification in total: closing must not apply the text twice, for instance once for the
    // key and again for the lost focus.
    EXPECT_EQ (changes, 1);
}

// The last argument turns the case name into the test name, and the same string selects the way of
// closing, so a renamed case must be renamed in the test body too.
INSTANTIATE_TEST_SUITE_P (Ways, ValueEditorClose,
                          testing::Values (CloseCase { "escape", "12L", -12.0 }, CloseCase { "return", "7", 7.0 },
                                           CloseCase { "clickOutside", "+ 33R", 33.0 }),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST_F (KnobInWindow, ClickOnTheValueTextOpensTheEditorAndARightClickDoesNot)
{
    knob->setValueBoxShown (true);
    auto* box = knob->getValueBox();

    // The right press and release come first, while no editor is open, so an editor opened by them
    // can't be mistaken for the left click's.
    mouse.down (boxCentre(), juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    mouse.up (boxCentre());
    EXPECT_FALSE (box->isEditing());

    mouse.click (boxCentre());
    EXPECT_TRUE (box->isEditing());
    EXPECT_FALSE (box->isBeingEdited()) << "the framework label's own editor never starts";
}

TEST_F (KnobInWindow, DisabledKnobIgnoresAltPressWheelAndTypedValues)
{
    knob->setEnabled (false);
    const auto centre = knobCentre();

    // The knob still holds 20 and its default is 0, so an ALT press that got through would show in
    // the value as well as in the count.
    mouse.click (centre, juce::ModifierKeys (juce::ModifierKeys::altModifier));
    mouse.wheel (centre, 0.0f, 1.0f);
    mouse.doubleClick (centre);

    EXPECT_DOUBLE_EQ (knob->getValue(), 20.0);
    EXPECT_FALSE (knob->getValueBox()->isEditing());
    EXPECT_EQ (changes, 0);
}

TEST_F (KnobInWindow, DeletingTheKnobWhileEditingIsSafe)
{
    knob->editValueAsText();
    ASSERT_TRUE (knob->getValueBox()->isEditing());

    // The modal editor is still open at this point. Messages are dispatched afterwards so that
    // anything queued for it runs once the knob is gone, and no modal entry may be left behind.
    delete knob;
    knob = nullptr;
    dispatchPendingMessages();
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}
}
