// What the cabinet panel's controls send to the host, and how the refresh follows the host.
#include "editor/PanelTestSupport.h"

#include "support/TestEnvironment.h"
#include "gui/KestrinComboBox.h"
#include "gui/KestrinDrawableButton.h"
#include "gui/KestrinImagesButton.h"
#include "gui/KestrinSlider.h"

using kestrin::test::PanelFixture;

namespace
{
/** The row's host index on line 0. */
int line0 (int row) { return row < 3 ? row : row; }
}

// The wheel cases come first in the table, while their sections are still on. The clicks that
// follow switch sections off, and a cover would then lie over the knobs.
TEST_F (PanelFixture, EachControlWritesItsRowBracketedByAGesture)
{
    struct Case { const char* name; int row; bool wheel; };
    const Case cases[] = {
        { "input volume", 0, true },   { "Power Amp volume", 5, true }, { "Distance Slider", 12, true },
        { "EQ Gain 3", 23, true },     { "Comp Ratio", 31, true },      { "Reverb Dry Wet", 40, true },
        { "Power Amp OnOff", 3, false }, { "Miking OnOff", 9, false }, { "FrontBack Switch", 14, false },
        { "Exciter OnOff", 26, false }, { "Comp OnOff", 29, false },   { "Rev OnOff", 35, false },
        { "EQ OnOff", 18, false },
    };
    for (int row : { 3, 9, 18, 29, 35 })
        setHost (row, 1.0f);   // sections switched on: a cover takes the clicks over its section

    auto& p = openPanel();
    for (const auto& c : cases)
    {
        // Cleared for each control, so that the checks below see the writes of this one alone.
        recorder.events.clear();
        auto& control = find (c.name);
        const float before = processor.getParameter (line0 (c.row));
        // A value above 0.9 is turned down instead of up, so a knob at or near its maximum still
        // changes.
        if (c.wheel)
            mouse.wheel (mouse.centreOf (control), 0.0f, before > 0.9f ? -0.5f : 0.5f);
        else
            mouse.click (mouse.centreOf (control));

        EXPECT_TRUE (recorder.bracketed (line0 (c.row))) << c.name;
        EXPECT_NE (processor.getParameter (line0 (c.row)), before) << c.name;
        // A control may write to no row but its own. The exception is the equaliser's switch on
        // row 18, which may write row 19 as well.
        for (const auto& e : recorder.events)
            EXPECT_TRUE (e.index == line0 (c.row) || (c.row == 18 && e.index == 19)) << c.name << " wrote " << e.index;
    }
    juce::ignoreUnused (p);
}

TEST_F (PanelFixture, ShiftWritesThePartnerLineButAGlobalRowOnce)
{
    processor.setNumInstances (4, false);
    kestrin::test::dispatchPendingMessages();
    processor.setCurrentInstance (3);
    auto& p = openPanel();

    mouse.wheel (mouse.centreOf (find ("Comp Threshold")), 0.0f, 0.0f);
    EXPECT_TRUE (recorder.events.empty()) << "a horizontal swipe steps nothing";

    // The modifiers are static state, so they are set by hand and reset below before they can
    // affect anything else. The synchronous notification makes the callbacks run while Shift still
    // counts as held.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::shiftModifier;
    auto& knob = dynamic_cast<KestrinSlider&> (find ("Comp Threshold"));
    knob.setValue (knob.getValue() + 5.0, juce::sendNotificationSync);
    auto& input = dynamic_cast<KestrinSlider&> (find ("input volume"));
    input.setValue (input.getValue() + 1.0, juce::sendNotificationSync);
    juce::ModifierKeys::currentModifiers = {};

    EXPECT_TRUE (recorder.bracketed (70 * 3 + 30));
    EXPECT_TRUE (recorder.bracketed (70 * 2 + 30));
    EXPECT_FLOAT_EQ (processor.getParameter (70 * 2 + 30), processor.getParameter (70 * 3 + 30));
    EXPECT_EQ (recorder.count ('b', 0), 1) << "row 0 is written once";
    juce::ignoreUnused (p);
}

TEST_F (PanelFixture, SwitchesWriteTheirStateValues)
{
    setHost (18, 1.0f);
    setHost (19, 1.0f);
    setHost (52, 1.0f);   // band 5 on: its cover would lie over the high-type switch
    auto& p = openPanel();
    tick();

    auto& high = dynamic_cast<KestrinImagesButton&> (find ("Type EQ Switch HIGH"));
    auto& expand = dynamic_cast<KestrinDrawableButton&> (find ("EQ Expand"));
    mouse.click (mouse.centreOf (expand));
    // The switch's values are 1, 2 and 4, not 0 to 2, and after 4 it goes back to 1. The row holds
    // a quarter of the value, so the three clicks write 0.5, 1.0 and 0.25.
    for (const int expected : { 2, 4, 1 })
    {
        mouse.click (mouse.centreOf (high));
        EXPECT_EQ ((int) high.getValue(), expected);
        EXPECT_FLOAT_EQ (processor.getParameter (58), (float) expected * 0.25f);
    }

    auto& mode = dynamic_cast<KestrinImagesButton&> (find ("Guitar Bass EQ Switch"));
    mouse.click (mouse.centreOf (mode));   // Parametric -> Guitar collapses the expanded equaliser
    // Row 19 was set to 1 above, so 0 shows that the click changed the mode.
    EXPECT_FLOAT_EQ (processor.getParameter (19), 0.0f);
    EXPECT_EQ (expand.getValue(), 0.0);
    EXPECT_FALSE (find ("EQ Q 1").isVisible());
    EXPECT_TRUE (find ("Exciter Low").isVisible());
    juce::ignoreUnused (p);
}

TEST_F (PanelFixture, ModelArrowsWrapAndShowThePresenceCover)
{
    setHost (3, 1.0f);
    // Row value 0 is model id 1, the first in the box, so one step back has to wrap.
    setHost (4, 0.0f);
    auto& p = openPanel();
    auto& box = dynamic_cast<juce::ComboBox&> (find ("Power Amp Models"));

    juce::Component* previous = nullptr;
    for (auto* child : p.getChildren())
        if (child->getName() == "Arrows" && (int) child->getProperties()["Arrow"] == 0)
            previous = child;
    // The previous arrow is found by its property, as the arrows share one name. The test ends
    // here if there is none, because the pointer is used next.
    ASSERT_NE (previous, nullptr);

    mouse.click (mouse.centreOf (*previous));
    kestrin::test::dispatchMessagesUntil ([&] { return box.getSelectedId() == 8; }, 2000);
    kestrin::test::dispatchPendingMessages();
    EXPECT_EQ (box.getSelectedId(), 8) << "id 1 steps back to 8";
    // An id is stored as (id - 1) * 0.125, so id 8 gives 0.875.
    EXPECT_FLOAT_EQ (processor.getParameter (4), 7.0f * 0.125f);
    EXPECT_TRUE (recorder.bracketed (4));
    EXPECT_FALSE (coverAt (295, 391, 96, 96)->isVisible()) << "a push-pull model";

    // Sent synchronously, so the cover can be checked on the next line without a wait. Covers are
    // looked up by their bounds.
    box.setSelectedId (4, juce::sendNotificationSync);   // "SE KT88"
    EXPECT_TRUE (coverAt (295, 391, 96, 96)->isVisible());
}

TEST_F (PanelFixture, AutomationReachesItsControlWithinTwoTicksAndIsNotWrittenBack)
{
    auto& p = openPanel();
    auto& knob = dynamic_cast<KestrinSlider&> (find ("Comp Attack"));
    auto& reverb = dynamic_cast<KestrinDrawableButton&> (find ("Rev OnOff"));
    auto& room = dynamic_cast<juce::ComboBox&> (find ("Reverb type ComboBox"));
    // Gives the minimum, range and step that turn the host's 0 to 1 value into the knob's own.
    const auto& info = parameterInfos[32];

    setHost (32, 0.75f);
    setHost (35, 1.0f);
    setHost (36, 1.0f);
    // 3 * 0.125 stands for model id 4, which the box must show below.
    setHost (4, 3.0f * 0.125f);
    // Drops what the host's own changes recorded, so that what follows comes from the two ticks.
    recorder.events.clear();
    tick (2);

    EXPECT_NEAR (knob.getValue(), 0.75 * info.range + info.minimum, info.step);
    EXPECT_GT (knob.getValueBoxTicks(), 0) << "the value box shows the change";
    EXPECT_EQ (reverb.getValue(), 1.0);
    EXPECT_EQ (room.getSelectedId(), 9) << "1.0 is the Custom room";
    EXPECT_FALSE (coverAt (1573, 84, 145, 680)->isVisible());
    EXPECT_EQ (dynamic_cast<juce::ComboBox&> (find ("Power Amp Models")).getSelectedId(), 4);
    // A write by a control comes with a gesture, so an event of a kind other than 'v' would have
    // come from the panel.
    for (const auto& e : recorder.events)   // the processor may still tell the host of the values it was given
        EXPECT_EQ (e.kind, 'v') << "the panel wrote back row " << e.index;

    // less than half an interval away leaves the knob alone
    const auto value = knob.getValue();
    // The reverse of the conversion checked above: the knob's value plus 0.3 of a step, scaled
    // back to 0 to 1. The knob must then keep exactly the value it had.
    setHost (32, (float) ((value - info.minimum + 0.3 * info.step) / info.range));
    tick (2);
    EXPECT_EQ (knob.getValue(), value);
    juce::ignoreUnused (p);
}

TEST_F (PanelFixture, TheSearchFieldAndFiltersDriveTheFilterThread)
{
    auto& p = openPanel();
    auto& field = dynamic_cast<juce::TextEditor&> (find ("Search Field"));
    auto& clear = find ("clear Button");

    field.setText ("abc", true);
    kestrin::test::dispatchPendingMessages();
    EXPECT_EQ (processor.getFilterThread().getSearchText(), "abc");
    // The two bounds checked in this test have the same centre: the button is 15 pixels wide here
    // and 19 after the click, 2 more on each side.
    EXPECT_EQ (clear.getBounds(), juce::Rectangle<int> (591, 179, 15, 15));
    EXPECT_EQ (recorder.count ('b', 0), 1);
    EXPECT_EQ (recorder.count ('v', 0), 0) << "a gesture without a value";

    mouse.click (mouse.centreOf (clear));
    EXPECT_TRUE (field.isEmpty());
    EXPECT_EQ (clear.getBounds(), juce::Rectangle<int> (589, 177, 19, 19));
    // The cleared text reaches the filter thread a little later, so the test waits before it
    // checks.
    kestrin::test::dispatchMessagesUntil ([&] { return processor.getFilterThread().getSearchText().isEmpty(); }, 2000);
    EXPECT_EQ (processor.getFilterThread().getSearchText(), "");

    auto& bass = dynamic_cast<juce::Button&> (find ("Bass"));
    const bool before = bass.getToggleState();
    mouse.click (mouse.centreOf (bass));
    // Type filter 1 belongs to the Bass button. The wait compares it with the button's state
    // before the click, so the two must agree at the start.
    kestrin::test::dispatchMessagesUntil ([&] { return processor.getFilterThread().getTypeFilter (1) != before; }, 2000);
    EXPECT_EQ (processor.getFilterThread().getTypeFilter (1), ! before);
    juce::ignoreUnused (p);
}

TEST_F (PanelFixture, GesturesAreLeftOutInAHostNamedLikeReaper)
{
    // The normal run takes this branch and starts a renamed copy of the program. In the copy the
    // condition is false, so it skips the branch and runs the checks at the end.
    if (! KestrinEditor::hostSuppressesGestures())
    {
        // Run this one test again from a copy of the test program whose name contains the word.
        const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
        const auto copy = kestrin::test::temporaryDataRoot().getChildFile ("host").getChildFile ("MyREAPERHost");
        copy.getParentDirectory().createDirectory();
        ASSERT_TRUE (self.copyFileTo (copy));
        copy.setExecutePermission (true);

        juce::ChildProcess child;
        juce::StringArray arguments;
        arguments.add (copy.getFullPathName());
        // Limits the copy to this one test.
        arguments.add ("--gtest_filter=PanelFixture.GesturesAreLeftOutInAHostNamedLikeReaper");
        ASSERT_TRUE (child.start (arguments));
        // Reads until the child closes its output, so this comes before the exit code is asked
        // for.
        const auto output = child.readAllProcessOutput();
        EXPECT_EQ (child.getExitCode(), 0u) << output;
        // GoogleTest also exits with 0 when a filter matches no test, so the output must show that
        // one test did run and pass.
        EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
        copy.deleteFile();
        return;
    }

    auto& p = openPanel();
    mouse.wheel (mouse.centreOf (find ("input volume")), 0.0f, 0.5f);
    mouse.click (mouse.centreOf (find ("Power Amp OnOff")));
    // Each control still writes its value once; what is left out is the gesture around it.
    EXPECT_EQ (recorder.count ('v', 0), 1);
    EXPECT_EQ (recorder.count ('v', 3), 1);
    for (const auto& e : recorder.events)
        EXPECT_EQ (e.kind, 'v') << "no gesture reaches the host";
    juce::ignoreUnused (p);
}
