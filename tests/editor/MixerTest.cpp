// The mixer: strips per line with their bindings, layout, labels and refresh, selection,
// parameter writes as the host sees them, and the pair and line-copy commands.

#include "EditorTestSupport.h"

#include "editor/KestrinEditor.h"
#include "editor/MixerTypeface.h"
#include "gui/KestrinDrawableButton.h"
#include "gui/KestrinHideComponent.h"
#include "gui/KestrinSlider.h"
#include "gui/KestrinViewport.h"

#include <gtest/gtest.h>

using namespace kestrin::test;

namespace
{
juce::String number (int n)
{
    return juce::String (n);
}

// Gives a line a named impulse that is not a library cabinet. The missing flag is cleared as well,
// because a line marked missing shows an empty label whatever its entry says.
void setEntryName (KestrinProcess& processor, int line, const juce::String& name)
{
    CabListEntry entry;
    entry.valid = true;
    entry.isCabinet = false;
    entry.name = name;
    processor.setInstanceCabEntry (entry, line);
    processor.setCabinetMissing (line, false);
}

/** Marks every line with its own power-amp volume (row 5) so moved settings can be traced. */
void markLines (KestrinProcess& processor, int lines)
{
    for (int line = 0; line < lines; ++line)
        processor.applyParameter (hostIndex (line, rowPwAmpVolume), 0.1f + 0.05f * (float) line);
}

// The value markLines gave to this line; both must use the same formula. The argument is the
// line's number at marking time, not where its settings have moved since.
float mark (int line)
{
    return 0.1f + 0.05f * (float) line;
}
}

TEST (Mixer, StripsBindingsAndHeightPerPairCount)
{
    struct Case
    {
        int pairs, height;
        bool scrollBar;
    };

    // Heights are 120 for a pair plus 4, with room for at least two pairs: one pair and two pairs
    // both give 2 x 120 + 4 = 244, three give 364 and ten give 1204. The viewport shows two pairs,
    // so the scroll bar starts with the third.
    for (const auto& c : { Case { 1, 244, false }, Case { 2, 244, false }, Case { 3, 364, true }, Case { 10, 1204, true } })
    {
        // Size index 2 is full scale. The second argument counts lines, two to a pair.
        EditorHarness editor (2, 2 * c.pairs);
        auto& mixer = editor.mixer();

        EXPECT_EQ (mixer.getHeight(), c.height) << c.pairs;
        EXPECT_EQ (mixer.getWidth(), 1955);
        EXPECT_EQ (editor.find<KestrinViewport> ("Mixer viewport").getVerticalScrollBar().isVisible(), c.scrollBar);
        EXPECT_EQ (mixer.getNumLines(), 2 * c.pairs);

        // The components are found by names holding the line number, and their properties tie them
        // to the right host parameter or line. A control built for the wrong line would still be
        // found by name but carry another line's index.
        for (int line = 0; line < 2 * c.pairs; ++line)
        {
            const auto n = number (line);
            EXPECT_EQ ((int) editor.find ("OnOff instance: " + n).getProperties()["NumParam"], hostIndex (line, 68));
            EXPECT_EQ ((int) editor.find ("Mute instance: " + n).getProperties()["NumParam"], hostIndex (line, 69));
            EXPECT_EQ ((int) editor.find ("Solo instance: " + n).getProperties()["NumParam"], hostIndex (line, 70));
            EXPECT_EQ ((int) editor.find ("Volume instance: " + n).getProperties()["NumParam"], hostIndex (line, 71));
            EXPECT_EQ ((int) editor.find ("Pan instance: " + n).getProperties()["NumParam"], hostIndex (line, 72));
            EXPECT_EQ ((int) editor.find ("OnOff Stage button: 3 instance: " + n).getProperties()["NumParam"],
                       hostIndex (line, rowEqOnOff));
            EXPECT_EQ ((int) editor.find ("Cab Label instance: " + n).getProperties()["SelectInstance"], line);
            EXPECT_EQ ((int) editor.find ("Select instance: " + n).getProperties()["SelectInstance"], line);
        }

        for (int pair = 0; pair < c.pairs; ++pair)
        {
            EXPECT_EQ ((int) editor.find ("Add line: " + number (pair)).getProperties()["mAddInstanceButton"], pair);
            EXPECT_EQ ((int) editor.find ("Remove line: " + number (pair)).getProperties()["mDelInstanceButton"], pair);
            EXPECT_EQ ((int) editor.find ("Link line: " + number (pair)).getProperties()["mLinkInstanceButton"], pair);
        }

        // Names one past the end must be absent, which shows that no extra strip or pair was
        // built.
        EXPECT_FALSE (editor.exists ("Volume instance: " + number (2 * c.pairs)));
        EXPECT_FALSE (editor.exists ("Add line: " + number (c.pairs)));
    }
}

TEST (Mixer, StripPlacesAtEachScale)
{
    struct Case
    {
        int sizeIndex;
        float scale;
        int rightPanX;
    };

    // The x of the right pan knob is written out because rounding does not give it: 1501 x 0.5 =
    // 750.5 would go to the even 750, while the knob sits at 751.
    for (const auto& c : { Case { 0, 0.5f, 751 }, Case { 1, 0.75f, 1126 }, Case { 2, 1.0f, 1501 } })
    {
        EditorHarness editor (c.sizeIndex, 4);
        // nearbyint rounds halves to even in the default rounding mode, so at 0.5 the x of 1599
        // becomes 799.5 and gives 800, while the y of 145 becomes 72.5 and gives 72.
        const auto r = [&] (int v) { return (int) std::nearbyint ((float) v * c.scale); };

        EXPECT_EQ (editor.find ("Pan instance: 1").getX(), c.rightPanX);
        EXPECT_EQ (editor.find ("Volume instance: 3").getBounds(), juce::Rectangle<int> (r (1599), r (145), r (68), r (104)));
        EXPECT_EQ (editor.find ("Select instance: 2").getBounds(), juce::Rectangle<int> (r (119), r (154), r (732), r (68)));
        EXPECT_EQ (editor.find ("Cab Label instance: 1").getBounds(), juce::Rectangle<int> (r (1039), r (46), r (170), r (20)));
        EXPECT_EQ (editor.find ("Mute instance: 0").getPosition(), juce::Point<int> (r (608), r (70)));
        EXPECT_EQ (editor.find ("Link line: 1").getPosition(), juce::Point<int> (r (869), r (173)));
        EXPECT_EQ (editor.find ("OnOff Stage button: 5 instance: 3").getPosition(), juce::Point<int> (r (1375), r (190)));
    }
}

TEST (Mixer, CabinetLabelsWaitingAndLongNames)
{
    EditorHarness editor (2, 4);
    auto& mixer = editor.mixer();
    // An entry that was never filled in, on a line not marked missing, counts as still on its way
    // and shows the waiting text.
    editor.processor->setInstanceCabEntry (CabListEntry(), 3);
    editor.processor->setCabinetMissing (3, false);
    // Ten characters is the limit. The first name has exactly ten and is shown whole with no
    // tooltip; the second has eleven, loses its last letter in the label and keeps the full name
    // in the tooltip.
    setEntryName (*editor.processor, 1, "Exactly10!");
    setEntryName (*editor.processor, 2, "Eleven char");
    mixer.updateFromProcessor();

    auto& waiting = editor.find<juce::Label> ("Cab Label instance: 3");
    auto& exact = editor.find<juce::Label> ("Cab Label instance: 1");
    auto& longer = editor.find<juce::Label> ("Cab Label instance: 2");
    EXPECT_EQ (waiting.getText(), "WAITING...");
    EXPECT_EQ (editor.find<juce::Label> ("Mic Label instance: 3").getText(), "");
    EXPECT_EQ (exact.getText(), "Exactly10!");
    EXPECT_EQ (exact.getTooltip(), "");
    EXPECT_EQ (longer.getText(), "Eleven cha");
    EXPECT_EQ (longer.getTooltip(), "Eleven char");

    // A line without an impulse shows nothing.
    editor.processor->setCabinetMissing (1, true);
    // The label references stay good, since a refresh changes the text of the existing labels.
    mixer.updateFromProcessor();
    EXPECT_EQ (exact.getText(), "");
}

TEST (Mixer, TheSelectedLinesLongNameScrolls)
{
    EditorHarness editor (2, 2);
    auto& mixer = editor.mixer();
    // The text moves by counting refreshes, so the view's timer must not add any of its own
    // between the calls below.
    editor.view().stopTimer();
    setEntryName (*editor.processor, 0, "ABCDEFGHIJK");

    // A window of ten characters moves along the eleven letters followed by a gap of five spaces,
    // a cycle of 16 steps, so steps 16 and 17 repeat 0 and 1. While fewer than ten but more than
    // five letters remain, the tail stands alone, as in CDEFGHIJK. From GHIJK on, the whole gap
    // fits and the start of the name follows it.
    const juce::StringArray steps { "ABCDEFGHIJ", "BCDEFGHIJK", "CDEFGHIJK", "DEFGHIJK", "EFGHIJK", "FGHIJK",
                                    "GHIJK     ", "HIJK     A", "IJK     AB", "JK     ABC", "K     ABCD",
                                    "     ABCDE", "    ABCDEF", "   ABCDEFG", "  ABCDEFGH", " ABCDEFGHI",
                                    "ABCDEFGHIJ", "BCDEFGHIJK" };
    auto& label = editor.find<juce::Label> ("Cab Label instance: 0");

    mixer.updateFromProcessor();
    EXPECT_EQ (label.getText(), steps[0]);

    for (int step = 1; step < steps.size(); ++step)
    {
        // Each text stays for nine refreshes: the one that set it and these eight. The ninth after
        // it moves on by one character.
        for (int tick = 0; tick < 8; ++tick)
        {
            mixer.updateFromProcessor();
            // An ASSERT, because once a step comes early or late all the following ones would fail
            // as well.
            ASSERT_EQ (label.getText(), steps[step - 1]) << "step " << step << " tick " << tick;
        }

        mixer.updateFromProcessor();
        EXPECT_EQ (label.getText(), steps[step]) << "step " << step;
    }
}

TEST (Mixer, MonoOutputCoversEveryPanKnob)
{
    EditorHarness editor (0, 2, 1);
    ASSERT_EQ (editor.processor->getTotalNumOutputChannels(), 1);
    // The second pair is added while the editor is open, so strips built later have to get their
    // covers too.
    editor.click ("Add line: 0");
    ASSERT_EQ (editor.mixer().getNumLines(), 4);

    int covers = 0;
    // The covers are told apart by type, and hidden ones do not count; four visible covers make
    // one for each of the four lines.
    for (auto* child : editor.mixer().getChildren())
        if (dynamic_cast<KestrinHideComponent*> (child) != nullptr)
            covers += child->isVisible() ? 1 : 0;

    EXPECT_EQ (covers, 4);
    for (int line = 0; line < 4; ++line)
        EXPECT_FALSE (editor.find ("Pan instance: " + number (line)).isVisible()) << line;
}

TEST (Mixer, StereoOutputShowsThePanKnobs)
{
    // Without the third argument the harness gives the processor a stereo output, where the pan
    // has an effect and its knobs stay in view.
    EditorHarness editor (0, 2);
    for (int line = 0; line < 2; ++line)
        EXPECT_TRUE (editor.find ("Pan instance: " + number (line)).isVisible());
}

//==============================================================================
TEST (MixerSelection, ClickingAStripSelectsAndScrolls)
{
    EditorHarness editor (0, 6);
    auto& viewport = editor.find<KestrinViewport> ("Mixer viewport");
    ASSERT_EQ (viewport.getViewPositionY(), 0);

    // Pair 0 is already in view, so the selection changes but the viewport stays where it is.
    editor.click ("Cab Label instance: 1");
    EXPECT_EQ (editor.mixer().getSelectedLine(), 1);
    EXPECT_EQ (editor.processor->getCurrentInstance(), 1);
    EXPECT_EQ (viewport.getViewPositionY(), 0);

    // Line 5 is on pair 2, below the two rows in view: it becomes the second visible row.
    editor.mixer().getProperties();
    auto& label = editor.find<juce::Label> ("Cab Label instance: 5");
    editor.mixer().selectLineOfComponent (&label);
    EXPECT_EQ (editor.processor->getCurrentInstance(), 5);
    // At half size a pair is 120 x 0.5 = 60 high. Pair 1 goes to the top so that pair 2 is the
    // second row, hence 60 and not 120.
    EXPECT_EQ (viewport.getViewPositionY(), 60);

    editor.click ("Select instance: 5");
    EXPECT_EQ (editor.mixer().getSelectedLine(), 5);

    editor.mixer().selectLineOfComponent (&editor.find ("Mute instance: 0"));
    EXPECT_EQ (editor.mixer().getSelectedLine(), 0);
    EXPECT_EQ (viewport.getViewPositionY(), 0);
}

TEST (MixerSelection, ArrowKeysMoveWithinTheGrid)
{
    EditorHarness editor (0, 4);
    auto& mixer = editor.mixer();

    struct Case
    {
        int keyCode;
        juce::ModifierKeys modifiers;
        bool handled;
        int selected;
    };

    // The cases form one sequence, each starting from the line the one before left selected. Even
    // lines are on the left and odd ones on the right, so left and right move by one and down and
    // up by two: 1 goes down to 3, then left to 2 and up to 0. A key at the edge is still reported
    // as handled though nothing moves, while a key with a modifier, or a letter, is left for
    // others.
    const Case cases[] = {
        { juce::KeyPress::leftKey, {}, true, 0 },   { juce::KeyPress::rightKey, {}, true, 1 },
        { juce::KeyPress::rightKey, {}, true, 1 },  { juce::KeyPress::downKey, {}, true, 3 },
        { juce::KeyPress::downKey, {}, true, 3 },   { juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier, false, 3 },
        { juce::KeyPress::leftKey, {}, true, 2 },   { juce::KeyPress::upKey, juce::ModifierKeys::ctrlModifier, false, 2 },
        { juce::KeyPress::upKey, {}, true, 0 },     { 'x', {}, false, 0 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (mixer.keyPressed (juce::KeyPress (c.keyCode, c.modifiers, 0), &mixer), c.handled);
        EXPECT_EQ (mixer.getSelectedLine(), c.selected);
    }

    // The processor has to end on the same line as the mixer.
    EXPECT_EQ (editor.processor->getCurrentInstance(), 0);
}

//==============================================================================
TEST (MixerEditing, ButtonsAndKnobsReachTheHostWithGestures)
{
    // The environment tells the test which behaviour to expect: "0" means writes without gestures,
    // while unset or any other value means writes with them. The editor's own decision is checked
    // against this first, since the event lists below depend on it.
    const auto* expectation = std::getenv ("KESTRIN_EXPECT_GESTURES");
    const bool gestures = expectation == nullptr || juce::String (expectation) != "0";
    EXPECT_EQ (KestrinEditor::hostSuppressesGestures(), ! gestures);

    EditorHarness editor (0, 4);
    using Event = HostRecorder::Event;
    // Builds the events of a single write: begin, value, end for one parameter, or the value alone
    // when gestures are suppressed.
    const auto written = [gestures] (int index, float v)
    {
        std::vector<Event> events;
        if (gestures)
            events.push_back ({ 'b', index, 0.0f });
        events.push_back ({ 'v', index, v });
        if (gestures)
            events.push_back ({ 'e', index, 0.0f });
        return events;
    };
    // Joins two writes in order. The whole first gesture has to end before the second begins, so
    // interleaved events would not match.
    const auto plus = [] (std::vector<Event> a, const std::vector<Event>& b)
    {
        a.insert (a.end(), b.begin(), b.end());
        return a;
    };

    // Clears what opening the editor may have recorded; the same is done before each step, so the
    // lists compare one action at a time.
    editor.host.events.clear();
    editor.click ("Mute instance: 2");
    EXPECT_TRUE (editor.host.recorded (written (hostIndex (2, rowChannelMute), 1.0f))) << editor.host.describe();
    // Using a control of a strip also selects its line.
    EXPECT_EQ (editor.mixer().getSelectedLine(), 2);

    // Shift mirrors to the other line of the pair, from a right line to its left one too.
    editor.host.events.clear();
    editor.click ("OnOff Stage button: 0 instance: 3", juce::ModifierKeys::shiftModifier);
    // Read back after the click, so the test need not know how the switch stood before. The
    // partner has to get this same value, not a toggle of its own: if the lines differed before,
    // they agree afterwards.
    const auto stageValue = editor.value (hostIndex (3, rowPwAmpOnOff));
    EXPECT_TRUE (editor.host.recorded (plus (written (hostIndex (3, rowPwAmpOnOff), stageValue),
                                             written (hostIndex (2, rowPwAmpOnOff), stageValue))))
        << editor.host.describe();

    editor.host.events.clear();
    // setValue involves no mouse event that would carry a modifier, so the held Shift key is set
    // by hand. It is put back at once, or the pan step below would be mirrored as well.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::shiftModifier;
    editor.find<KestrinSlider> ("Volume instance: 0").setValue (127.0, juce::sendNotificationSync);
    juce::ModifierKeys::currentModifiers = {};
    EXPECT_TRUE (editor.host.recorded (plus (written (hostIndex (0, rowChannelVol), 1.0f), written (hostIndex (1, rowChannelVol), 1.0f))))
        << editor.host.describe();
    EXPECT_FLOAT_EQ (editor.value (hostIndex (1, rowChannelVol)), 1.0f);

    editor.host.events.clear();
    editor.find<KestrinSlider> ("Pan instance: 1").setValue (0.0, juce::sendNotificationSync);
    EXPECT_TRUE (editor.host.recorded (written (hostIndex (1, rowChannelPan), 0.5f))) << editor.host.describe();
}

TEST (MixerEditing, RefreshFollowsTheProcessorWithoutTellingTheHost)
{
    EditorHarness editor (0, 2);
    editor.processor->applyParameter (hostIndex (1, rowChannelSolo), 1.0f);
    editor.processor->applyParameter (hostIndex (0, rowRevOnOff), 1.0f);
    editor.processor->applyParameter (hostIndex (1, rowChannelPan), 0.5f);
    // What the direct writes may have recorded is dropped, so that an event found at the end must
    // come from the refresh.
    editor.host.events.clear();
    editor.mixer().updateFromProcessor();

    EXPECT_TRUE (editor.find<juce::Button> ("Solo instance: 1").getToggleState());
    // Stage button 2 is the reverb switch, 0 the power amp and 3 the equaliser; the button numbers
    // do not follow the row order.
    EXPECT_TRUE (editor.find<juce::Button> ("OnOff Stage button: 2 instance: 0").getToggleState());
    auto& pan = editor.find<KestrinSlider> ("Pan instance: 1");
    EXPECT_DOUBLE_EQ (pan.getValue(), 0.0);
    // The changed pan shows its value box, and one tick of the display time is already used up
    // when the refresh returns.
    EXPECT_EQ (pan.getValueBoxTicks(), KestrinSlider::valueBoxDisplayTicks - 1);
    EXPECT_TRUE (editor.host.events.empty());
}

TEST (MixerEditing, AddInsertsAFreshPairAfterItsOwn)
{
    EditorHarness editor (0, 6);
    markLines (*editor.processor, 6);
    editor.host.events.clear();
    editor.click ("Add line: 0");

    ASSERT_EQ (editor.processor->getNumInstances(), 8);
    EXPECT_EQ (editor.mixer().getNumPairs(), 4);
    EXPECT_FLOAT_EQ (editor.value (hostIndex (0, rowPwAmpVolume)), mark (0));
    EXPECT_FLOAT_EQ (editor.value (hostIndex (1, rowPwAmpVolume)), mark (1));
    EXPECT_FLOAT_EQ (editor.value (hostIndex (2, rowPwAmpVolume)), parameterInfos[rowPwAmpVolume].normalisedDefault);
    // A fresh pair is panned apart, its left line fully left and its right line fully right.
    EXPECT_FLOAT_EQ (editor.value (hostIndex (2, rowChannelPan)), 0.0f);
    EXPECT_FLOAT_EQ (editor.value (hostIndex (3, rowChannelPan)), 1.0f);
    for (int line = 4; line < 8; ++line)
        EXPECT_FLOAT_EQ (editor.value (hostIndex (line, rowPwAmpVolume)), mark (line - 2)) << line;

    // The host hears of the moved and the fresh values.
    dispatchMessagesUntil ([&] { return ! editor.host.events.empty(); }, 2000);
    EXPECT_FALSE (editor.host.events.empty());

    editor.click ("Add line: 1");
    EXPECT_EQ (editor.processor->getNumInstances(), 10);
    EXPECT_FLOAT_EQ (editor.value (hostIndex (7, rowPwAmpVolume)), mark (3));
    EXPECT_FLOAT_EQ (editor.value (hostIndex (9, rowPwAmpVolume)), mark (5));
}

TEST (MixerEditing, AddWithThePowerAmpLinkedCopiesThePairBefore)
{
    EditorHarness editor (0, 4);
    markLines (*editor.processor, 4);
    // With this link on, the new lines take the power-amp volume of the pair whose button was
    // used, left from left and right from right, instead of the default.
    editor.processor->setPowerAmpLinked (true, false);
    editor.click ("Add line: 0");

    EXPECT_FLOAT_EQ (editor.value (hostIndex (2, rowPwAmpVolume)), mark (0));
    EXPECT_FLOAT_EQ (editor.value (hostIndex (3, rowPwAmpVolume)), mark (1));
}

TEST (MixerEditing, AddDoesNothingAtTenPairs)
{
    // Twenty lines are ten pairs, the most the mixer holds. The button is still there to be
    // clicked, but neither the processor nor the mixer may grow.
    EditorHarness editor (0, 20);
    editor.click ("Add line: 4");
    EXPECT_EQ (editor.processor->getNumInstances(), 20);
    EXPECT_EQ (editor.mixer().getNumPairs(), 10);
}

TEST (MixerEditing, RemoveClosesTheGap)
{
    EditorHarness editor (0, 6);
    markLines (*editor.processor, 6);
    // Selects a line in the last pair, which will no longer exist under that number after the
    // removal.
    editor.mixer().selectLineOfComponent (&editor.find ("Cab Label instance: 5"));
    editor.click ("Remove line: 1");

    ASSERT_EQ (editor.processor->getNumInstances(), 4);
    // The strips and buttons of the vanished last pair have to go from the mixer too, not just
    // from the processor.
    EXPECT_FALSE (editor.exists ("Volume instance: 4"));
    EXPECT_FALSE (editor.exists ("Add line: 2"));
    EXPECT_FLOAT_EQ (editor.value (hostIndex (0, rowPwAmpVolume)), mark (0));
    EXPECT_FLOAT_EQ (editor.value (hostIndex (2, rowPwAmpVolume)), mark (4));
    EXPECT_FLOAT_EQ (editor.value (hostIndex (3, rowPwAmpVolume)), mark (5));
    // The selection was on the last pair: it moves two lines up.
    EXPECT_EQ (editor.mixer().getSelectedLine(), 3);
    EXPECT_EQ (editor.processor->getCurrentInstance(), 3);
}

TEST (MixerEditing, TheOnlyPairIsNotRemoved)
{
    EditorHarness editor (0, 2);
    markLines (*editor.processor, 2);
    // At least one pair has to remain, so the click changes neither the number of lines nor their
    // settings.
    editor.click ("Remove line: 0");

    EXPECT_EQ (editor.processor->getNumInstances(), 2);
    EXPECT_FLOAT_EQ (editor.value (hostIndex (1, rowPwAmpVolume)), mark (1));
}

TEST (MixerEditing, LinkCopiesTheSelectedLineToItsPartner)
{
    EditorHarness editor (0, 6);
    markLines (*editor.processor, 6);
    editor.processor->applyParameter (hostIndex (3, rowChannelVol), 0.25f);
    editor.click ("Cab Label instance: 3");
    editor.click ("Link line: 1");

    EXPECT_TRUE (editor.processor->isPairLinked (1));
    EXPECT_FLOAT_EQ (editor.value (hostIndex (2, rowPwAmpVolume)), mark (3));
    EXPECT_FLOAT_EQ (editor.value (hostIndex (3, rowPwAmpVolume)), mark (3));
    EXPECT_NE (editor.value (hostIndex (2, rowChannelVol)), 0.25f);

    // A second click ends the link in the processor and lets the button up.
    editor.click ("Link line: 1");
    EXPECT_FALSE (editor.processor->isPairLinked (1));
    EXPECT_FALSE (editor.find<juce::Button> ("Link line: 1").getToggleState());
}

TEST (MixerEditing, ShiftCCopiesAndShiftVPastesALine)
{
    EditorHarness editor (0, 6);
    markLines (*editor.processor, 6);
    auto& mixer = editor.mixer();

    // The mixer's key listener, as the framework calls it for a key press on any of its
    // controls (the test takes no keyboard focus from other windows of the display).
    const auto press = [&] (int key, juce::ModifierKeys modifiers, juce::juce_wchar character)
    {
        auto& control = editor.find ("Mute instance: " + number (mixer.getSelectedLine()));
        return mixer.keyPressed (juce::KeyPress (key, modifiers, character), &control);
    };
    const auto shift = juce::ModifierKeys::shiftModifier;

    // Paste before any copy does nothing.
    mixer.selectLineOfComponent (&editor.find ("Cab Label instance: 4"));
    EXPECT_TRUE (press ('V', shift, 'V'));
    EXPECT_FLOAT_EQ (editor.value (hostIndex (4, rowPwAmpVolume)), mark (4));

    mixer.selectLineOfComponent (&editor.find ("Cab Label instance: 1"));
    EXPECT_TRUE (press ('C', shift, 'C'));
    // The level changes between two copies. The second copy has to replace the first, so the paste
    // must bring 0.3.
    editor.processor->applyParameter (hostIndex (1, rowChannelVol), 0.3f);
    EXPECT_TRUE (press ('C', shift, 'C'));
    // Ctrl+C is not the mixer's shortcut, and the key must stay free for others.
    EXPECT_FALSE (mixer.keyPressed (juce::KeyPress ('c', juce::ModifierKeys::ctrlModifier, 'c'), &mixer));

    mixer.selectLineOfComponent (&editor.find ("Cab Label instance: 4"));
    editor.host.events.clear();
    EXPECT_TRUE (press ('V', shift, 'V'));

    // The comparison starts after the global rows and runs to the last one, so the pasted line
    // must match its source in level and pan too. Copying through a link differs here: it keeps
    // the partner's own.
    for (int row = numGlobalRows; row < numParameterRows; ++row)
        EXPECT_FLOAT_EQ (editor.value (hostIndex (4, row)), editor.value (hostIndex (1, row))) << row;
    EXPECT_FLOAT_EQ (editor.value (hostIndex (4, rowChannelVol)), 0.3f);
    // The paste changes the processor without a host event being recorded by the time the key call
    // returns.
    EXPECT_TRUE (editor.host.events.empty());
}

TEST (Mixer, DisplayFaceHasTheLcdGlyphs)
{
    auto face = createMixerTypeface();
    const juce::Font font (face);

    // The ends of the digits and capitals, a wide letter and the hyphen stand for the set; a width
    // above zero shows that each takes up space.
    for (auto text : { "0", "9", "A", "Z", "W", "-" })
        EXPECT_GT (font.getStringWidthFloat (text), 0.0f) << text;
    EXPECT_EQ (face->getStyle(), "Regular");
}

TEST (MixerEditing, PairLinksMoveWithTheirPairs)
{
    // Pairs A, B, C with only B linked.
    EditorHarness editor (0, 6);
    markLines (*editor.processor, 6);
    editor.processor->setPairLinked (1, true);

    // Add on A gives A, new, B, C: B keeps its link and the new pair starts unlinked.
    editor.click ("Add line: 0");
    ASSERT_EQ (editor.processor->getNumInstances(), 8);
    EXPECT_FALSE (editor.processor->isPairLinked (0));
    EXPECT_FALSE (editor.processor->isPairLinked (1));
    EXPECT_TRUE (editor.processor->isPairLinked (2));
    EXPECT_FALSE (editor.processor->isPairLinked (3));
    // Calls the view's refresh directly, so the link buttons take up the moved links without
    // waiting for the timer.
    editor.view().timerCallback();
    EXPECT_EQ (editor.find<KestrinDrawableButton> ("Link line: 2").getToggleState(), true);
    EXPECT_EQ (editor.find<KestrinDrawableButton> ("Link line: 1").getToggleState(), false);

    // Remove on the new pair gives A, B, C again, B still linked, and a pair removed leaves no link behind.
    editor.click ("Remove line: 1");
    ASSERT_EQ (editor.processor->getNumInstances(), 6);
    EXPECT_FALSE (editor.processor->isPairLinked (0));
    EXPECT_TRUE (editor.processor->isPairLinked (1));
    EXPECT_FALSE (editor.processor->isPairLinked (2));
    EXPECT_FLOAT_EQ (editor.value (hostIndex (2, rowPwAmpVolume)), mark (2));

    editor.click ("Remove line: 1");
    ASSERT_EQ (editor.processor->getNumInstances(), 4);
    EXPECT_FALSE (editor.processor->isPairLinked (1));
    // Pair 2 no longer exists, yet its link must read as off, or a pair added there later would
    // start out linked.
    EXPECT_FALSE (editor.processor->isPairLinked (2));
    EXPECT_FLOAT_EQ (editor.value (hostIndex (2, rowPwAmpVolume)), mark (4));
}

TEST (MixerSelection, AViewOpenedAfterTheLinesDroppedEditsALineThatExists)
{
    // The line count can drop below the selected line in two ways, by a change of mode with the
    // editor open or by a restored state with it closed; both have to end in a valid selection.
    for (const bool throughQuillet : { false, true })
    {
        EditorHarness editor (0, 6);
        editor.mixer().selectLineOfComponent (&editor.find ("Cab Label instance: 5"));
        ASSERT_EQ (editor.processor->getCurrentInstance(), 5);

        if (throughQuillet)
        {
            // The Quillet mode keeps two lines.
            editor.processor->setQuilletMode (true, false);
            // The view is swapped through the message loop, so the test waits for it. The cast
            // gives null as long as the view shown is not the simulation one, which tells the two
            // apart.
            ASSERT_TRUE (dispatchMessagesUntil ([&] { return dynamic_cast<SimulationInterface*> (editor.shell->getCurrentView()) == nullptr; }));
            editor.processor->setQuilletMode (false, false);
            ASSERT_TRUE (dispatchMessagesUntil ([&] { return dynamic_cast<SimulationInterface*> (editor.shell->getCurrentView()) != nullptr; }));
        }
        else
        {
            // A state with two lines restored while the editor was closed.
            editor.closeEditor();
            editor.processor->setNumInstances (2, true);
            editor.openEditor();
        }

        ASSERT_EQ (editor.processor->getNumInstances(), 2);
        const auto selected = editor.mixer().getSelectedLine();
        // Which of the two lines is selected is left open; it has to exist and the processor has
        // to agree with the mixer.
        EXPECT_LT (selected, 2) << throughQuillet;
        EXPECT_EQ (editor.processor->getCurrentInstance(), selected) << throughQuillet;

        // The panel edits the selected line.
        editor.view().timerCallback();
        auto& distance = editor.find<juce::Slider> ("Distance Slider");
        // Sets the knob to a quarter of its range, whatever its units, so the host value should be
        // near 0.25. The tolerance leaves room for the knob's step.
        distance.setValue (distance.getMinimum() + 0.25 * (distance.getMaximum() - distance.getMinimum()),
                           juce::sendNotificationSync);
        EXPECT_NEAR (editor.value (hostIndex (selected, 12)), 0.25f, 0.01f) << throughQuillet;
    }
}

TEST (MixerSelection, KeysAfterAClickReachTheMixerAndTheViewNotAButton)
{
    EditorHarness editor (0, 4);
    // Keys are handed to the window's peer, so they take the same way through the focused
    // component as real ones.
    auto& peer = *editor.window.getPeer();
    // The panel has to be showing first, because one of the clicks below goes to a knob on it.
    dispatchMessagesUntil ([&] { return editor.find ("Kestrin Editor").isVisible(); }, 10000);

    // Return after a click on a strip, a mixer button or a panel knob presses no button.
    for (const auto* name : { "Cab Label instance: 1", "Mute instance: 2", "Distance Slider" })
    {
        editor.click (name);
        // Cleared after the click, since the click on Mute writes a value itself; what is recorded
        // from here on could come only from the Return key.
        editor.host.events.clear();
        const auto lines = editor.processor->getNumInstances();
        peer.handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        dispatchPendingMessages();
        EXPECT_TRUE (editor.host.events.empty()) << name;
        // Return on an Add or Remove button would show as a changed number of lines.
        EXPECT_EQ (editor.processor->getNumInstances(), lines) << name;
    }

    // Shift+C and Shift+V typed after a click on a strip copy one line onto another.
    editor.processor->applyParameter (hostIndex (1, rowPwAmpVolume), 0.8f);
    editor.click ("Cab Label instance: 1");
    peer.handleKeyPress (juce::KeyPress ('C', juce::ModifierKeys::shiftModifier, 'C'));
    editor.click ("Cab Label instance: 0");
    peer.handleKeyPress (juce::KeyPress ('V', juce::ModifierKeys::shiftModifier, 'V'));
    EXPECT_FLOAT_EQ (editor.value (hostIndex (0, rowPwAmpVolume)), 0.8f);

    // The log window's shortcut reaches the view.
    peer.handleKeyPress (juce::KeyPress ('L', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier
                                                  | juce::ModifierKeys::altModifier, 'L'));
    // An ASSERT, because the window is dereferenced on the next line.
    ASSERT_NE (editor.view().getCurrentWindow(), nullptr);
    EXPECT_EQ (editor.view().getCurrentWindow()->getName(), "Log Window");
}

TEST (MixerEditing, APasteOnALinkedLineReachesItsPartner)
{
    EditorHarness editor (0, 4);
    markLines (*editor.processor, 4);
    // Gives the partner a pan of its own, which must survive the paste.
    editor.processor->applyParameter (hostIndex (1, rowChannelPan), 0.9f);
    editor.processor->setPairLinked (0, true);
    auto& mixer = editor.mixer();
    const auto shift = juce::ModifierKeys::shiftModifier;

    mixer.selectLineOfComponent (&editor.find ("Cab Label instance: 2"));
    ASSERT_TRUE (mixer.keyPressed (juce::KeyPress ('C', shift, 'C'), &mixer));
    mixer.selectLineOfComponent (&editor.find ("Cab Label instance: 0"));
    ASSERT_TRUE (mixer.keyPressed (juce::KeyPress ('V', shift, 'V'), &mixer));

    // The linked partner takes the pasted settings, its level and pan kept.
    EXPECT_FLOAT_EQ (editor.value (hostIndex (0, rowPwAmpVolume)), mark (2));
    EXPECT_FLOAT_EQ (editor.value (hostIndex (1, rowPwAmpVolume)), mark (2));
    EXPECT_FLOAT_EQ (editor.value (hostIndex (1, rowChannelPan)), 0.9f);
}
