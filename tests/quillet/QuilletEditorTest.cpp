// The Quillet view built on a processor: its children by name, its sizes and placements at the
// three scales, the writes of its controls with their mirrors and gestures, and the timer's pulls.

#include "QuilletTestSupport.h"

#include "editor/UpdateDialogComponent.h"
#include "gui/BackgroundSlider.h"
#include "gui/KestrinComboBox.h"
#include "gui/KestrinDrawableButton.h"
#include "gui/KestrinVUMeter.h"
#include "gui/PowerAmpSlider.h"
#include "gui/SubMenuComboBox.h"
#include "processor/MainTreatment.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace kestrin::test;

namespace
{
// The view is checked in both directions. A control's change goes through the processor to the
// host, whose record keeps the begins, values and ends by parameter number; a change made on the
// processor reaches the controls when the timer ticks or when a new editor is built. Strip B's
// numbers lie 70 above strip A's, as in 130 for row 60, except for row 0, which both strips share.
// The record is cleared before a step whose writes are counted, so that earlier ones do not mix
// in. Placements are given in full-size pixels and scaled for each size.
int index (int strip, int row)
{
    return QuilletEditor::hostIndex (strip, row);
}

/** Gestures bracket each write, except in a host named like "reaper" (a renamed copy of
    these tests sets KESTRIN_EXPECT_GESTURES to 0). */
int expectedGestures()
{
    // Only the exact text "0" turns the expectation off; an unset variable counts as "1".
    return juce::SystemStats::getEnvironmentVariable ("KESTRIN_EXPECT_GESTURES", "1") == "0" ? 0 : 1;
}

// Scales one full-size coordinate. Position and size are rounded separately, so a scaled right
// edge can differ by a pixel from the rounded full-size edge: 29 at 0.75 is 21.75 and becomes 22.
int r (int v, float scale)
{
    return juce::roundToInt ((float) v * scale);
}
}

TEST (QuilletView, EveryNameOfTheViewAppearsAsOftenAsItsChildren)
{
    QuilletHarness view;

    // The names are matched to the character, uneven spacing included: strip B's harmonics slider
    // has its space at the end, and the regular spelling must occur zero times. A count of 2
    // belongs to names that both strips use without a letter.
    const std::pair<const char*, int> names[] = {
        { "Fly case Image Component", 1 }, { "Infos Button", 1 }, { "Preset block image", 1 }, { "Preset block label", 1 },
        { "Preset Combo Box", 1 }, { "Convert", 1 }, { "Save Button", 1 },
        { "Change Room Button A", 1 }, { "Reverb type label A", 1 }, { "Reverb type ComboBox A", 1 },
        { "Change Room Button B", 1 }, { "Reverb type label B", 1 }, { "Reverb type ComboBox B", 1 },
        { "Fly case empty Image Component A", 1 }, { "Fly case infos Image Component B", 1 }, { "Info cab title label A", 1 },
        { "Info cab studio labelA", 1 }, { "Info cab studio labelB", 1 }, { "Info description label B", 1 },
        { "Info back button A", 1 }, { "Fly case masque Image Component B", 1 }, { "Fly case up button A", 1 },
        { "Fly case down button B", 1 }, { "Close Rack Button A", 1 }, { "Close Rack Button B", 1 },
        { "cabMenuComponent 0 A", 1 }, { "cabMenuComponent 1 B", 1 }, { "cab zone button A", 1 }, { "Cab Box B", 1 },
        { "mic cab label image component A", 1 }, { "mic and stand menu Component B", 1 }, { "mic zone button A", 1 },
        { "Mic Box A", 1 }, { "Mic Box B", 1 }, { "Arrows A 0", 1 }, { "Arrows A 5", 1 }, { "Arrows B 3", 1 },
        { "Input Vu Meter Image A", 1 }, { "Input boost volume A", 1 }, { "Input Vu Meter Image B", 1 },
        { "Input boost volume B", 1 }, { "Link", 1 }, { "Output level Image A", 1 }, { "Output vu meter Image B", 1 },
        { "Power Amp Slider A", 1 }, { "Distance Slider A", 1 }, { "Tone Slider A", 1 }, { "Contour Slider A", 1 },
        { "Power Amp Slider B", 1 }, { "Distance Slider B", 1 }, { "Tone Slider B", 1 }, { "Contour Slider B", 1 },
        { "Harmonics Slider A", 1 }, { "Harmonics SliderB ", 1 }, { "Harmonics Slider B", 0 }, { "Compression Slider", 2 },
        { "Compression Makeup Slider", 1 }, { "CompressionMakeup Slider", 1 }, { "Screw Image A", 1 }, { "Screw Image B", 1 },
        { "Destroy", 2 }, { "Output Vu Meter A", 1 }, { "output volume B", 1 }, { "Mute A", 1 }, { "output pan B", 1 },
        { "Search Image", 1 }, { "Search Field", 1 }, { "Search Label", 1 }, { "filter type Label", 1 },
        { "filter location Label", 1 }, { "filter separation image", 1 }, { "clear Button", 1 }, { "Wait Icon", 1 },
        { "Guitar", 1 }, { "Bass", 1 }, { "Computer", 1 },
        { "Flycase Mic Image 0", 2 }, { "Flycase Mic Label 4", 2 }, { "Flycase Room Image 2", 2 }, { "Flycase Room Label 3", 2 },
        { "Flycase Cab Image 1", 2 }, { "Flycase Cab Label 4", 2 }, { "Flycase Cab Instrument Label 0", 2 },
        { "Flycase Cab Type Label 2", 2 }, { "Flycase Info Button 3", 2 }, { "Flycase Add Remove Fav Button 4", 2 },
    };

    // EXPECT_EQ lets the loop go on, so one run reports each wrong count together with its name.
    for (auto [name, count] : names)
        EXPECT_EQ ((int) view.findAll (name).size(), count) << name;

    // Browser rows live in their strip's browser panel, the information children in its panel.
    EXPECT_EQ (view.find ("Flycase Cab Label 4").getParentComponent(), &view.find ("Fly case empty Image Component A"));
    EXPECT_EQ (view.find ("Info cab studio labelB").getParentComponent(), &view.find ("Fly case infos Image Component B"));
}

TEST (QuilletView, BoundRowsHoldTheStripsControls)
{
    QuilletHarness view;
    // One row of the table for each strip, with pairs of parameter row and control name. Both
    // strips bind the same 14 rows.
    const std::pair<int, const char*> bound[2][14] = {
        { { 0, "Input boost volume A" }, { 11, "Mic Box A" }, { 34, "Compression Makeup Slider" }, { 36, "Reverb type ComboBox A" },
          { 60, "Power Amp Slider A" }, { 61, "Distance Slider A" }, { 62, "Tone Slider A" }, { 63, "Contour Slider A" },
          { 64, "Harmonics Slider A" }, { 65, "Destroy" }, { 66, "Compression Slider" }, { 67, "output volume A" },
          { 69, "Mute A" }, { 72, "output pan A" } },
        { { 0, "Input boost volume B" }, { 11, "Mic Box B" }, { 34, "CompressionMakeup Slider" }, { 36, "Reverb type ComboBox B" },
          { 60, "Power Amp Slider B" }, { 61, "Distance Slider B" }, { 62, "Tone Slider B" }, { 63, "Contour Slider B" },
          { 64, "Harmonics SliderB " }, { 65, "Destroy" }, { 66, "Compression Slider" }, { 67, "output volume B" },
          { 69, "Mute B" }, { 72, "output pan B" } },
    };

    for (int s = 0; s < 2; ++s)
    {
        int boundRows = 0;

        for (int row = 0; row < QuilletEditor::numRows; ++row)
            boundRows += view.editor->mParamControls[s][row] != nullptr ? 1 : 0;

        // Counted over the full range of rows, so a control bound to a row outside the table fails
        // here, which the name checks below would not notice.
        EXPECT_EQ (boundRows, 14);

        for (auto [row, name] : bound[s])
        {
            auto* control = view.editor->mParamControls[s][row];
            // Ends the test before the null pointer would be used in the next check.
            ASSERT_NE (control, nullptr) << row;
            EXPECT_EQ (control->getName(), juce::String (name)) << row;
            // Strip B's control lies right of its twin in strip A.
            if (s == 1 && row != 0 && row != 36)
            {
                EXPECT_GT (control->getX(), view.editor->mParamControls[0][row]->getX()) << name;
            }
        }
    }
}

TEST (QuilletView, InitialValuesComeFromTheProcessor)
{
    QuilletHarness view;
    auto& p = *view.processor;
    p.setParameter (index (0, 60), 0.5f);
    p.setParameter (index (1, 34), 18.0f / 63.0f);
    p.setParameter (index (0, 34), 50.0f / 63.0f);
    p.setParameter (index (1, 36), 1.0f);
    p.setParameter (0, 0.75f);
    // A second editor is built after the parameters are set and gets no tick, so its values can
    // only come from construction.
    QuilletEditor editor (p);

    // The knob has 30 steps, so 0.5 stands at frame 15.
    EXPECT_EQ (editor.mPowerAmpSlider[0]->getKnobFrame(), 15);
    EXPECT_DOUBLE_EQ (editor.mMakeupSlider[1]->getValue(), 18.0);
    // Both makeup values are scaled by 63, but the slider ends at 36: 18/63 shows as 18, while
    // 50/63 would be 50 and is held at 36.
    EXPECT_DOUBLE_EQ (editor.mMakeupSlider[0]->getValue(), 36.0);
    // The row counts in ninths from id 1, so 1.0 would be id 10; the box stops at its highest id,
    // 8.
    EXPECT_EQ (editor.mReverbTypeBox[1]->getSelectedId(), 8);
    // The range is 24, so 0.75 gives 18, with some slack for the slider's step.
    EXPECT_NEAR (editor.mInputBoostSlider[0]->getValue(), 18.0, 0.11);
    // Row 0 is shared, so both strips' sliders must show the same value.
    EXPECT_DOUBLE_EQ (editor.mInputBoostSlider[0]->getValue(), editor.mInputBoostSlider[1]->getValue());
}

TEST (QuilletView, SizesAndMetersAtEachScaleLinkedAndUnlinked)
{
    // The meter positions are in full-size pixels but are listed for each size, because they
    // differ by a pixel or two between the sizes.
    struct Case
    {
        int sizeIndex;
        float scale;
        int width, height;
        int meterX[2], meterY;
    };

    // The widths are 2199 times the scale, rounded: 1649.25 becomes 1649 and 1099.5 becomes 1100.
    const Case cases[] = {
        { 0, 0.5f, 1100, 630, { 947, 1235 }, 331 },
        { 1, 0.75f, 1649, 945, { 945, 1234 }, 332 },
        { 2, 1.0f, 2199, 1260, { 946, 1235 }, 331 },
    };

    for (const auto& c : cases)
        for (const auto linked : { false, true })
        {
            QuilletHarness view (c.sizeIndex, linked);
            const auto& e = *view.editor;
            SCOPED_TRACE (juce::String (c.scale) + (linked ? " linked" : " unlinked"));

            EXPECT_EQ (e.mEditorWidth, c.width);
            EXPECT_EQ (e.mEditorHeight, c.height);
            // Linked, only half the width is shown, by whole-number division: 550, 824 and 1099.
            // The stored editor width keeps its full value.
            EXPECT_EQ (e.getWidth(), linked ? c.width / 2 : c.width);
            EXPECT_EQ (e.getHeight(), c.height);

            // The shell has to follow its content, or the window would keep the other width.
            EXPECT_EQ (view.shell->getLocalBounds(), e.getLocalBounds());

            EXPECT_EQ (e.mLinkButton->getToggleState(), linked);

            for (int s = 0; s < 2; ++s)
            {
                EXPECT_EQ (e.mInputMeter[s]->getBounds(),
                           juce::Rectangle<int> (r (c.meterX[s], c.scale), r (c.meterY, c.scale), r (29, c.scale), r (120, c.scale)));
                EXPECT_EQ (e.mInputMeter[s]->mfScale, c.scale);
            }

            // A few placements of the table, both strips.
            EXPECT_EQ (e.mToneSlider[1]->getBounds(), juce::Rectangle<int> (r (1101, c.scale), r (431, c.scale), r (352, c.scale), r (111, c.scale)));
            // The negative y is intended to match: the slider's area begins above the top edge of
            // the view.
            EXPECT_EQ (e.mPowerAmpSlider[0]->getBounds(), juce::Rectangle<int> (r (727, c.scale), r (-6, c.scale), r (372, c.scale), r (364, c.scale)));
            EXPECT_EQ (e.mCabBox[1]->getBounds(), juce::Rectangle<int> (r (2020, c.scale), r (1180, c.scale), r (118, c.scale), r (20, c.scale)));
            EXPECT_EQ (e.mLinkButton->getBounds(), juce::Rectangle<int> (r (1000, c.scale), r (328, c.scale), r (48, c.scale), r (103, c.scale)));
            // Strip B's picture starts at 1099 and is 1100 wide, which ends exactly at the full
            // width of 2199.
            EXPECT_EQ (e.mRoomPicture[1][0]->getBounds(), juce::Rectangle<int> (r (1099, c.scale), 0, r (1100, c.scale), r (1260, c.scale)));
            EXPECT_TRUE (e.mRoomPicture[0][0]->isVisible());
            EXPECT_EQ (e.mFlyCaseImage->getBounds(), juce::Rectangle<int> (0, 0, r (2199, c.scale), r (1260, c.scale)));
            EXPECT_EQ (e.mToneSlider[0]->mfScale, c.scale);
            // The update panel is not scaled: it measures 554 by 434 at each size and is only
            // centred anew.
            EXPECT_EQ (e.mUpdatePanel->getBounds().getWidth(), 554);
            EXPECT_EQ (e.mUpdatePanel->getBounds().getHeight(), 434);
            EXPECT_LE (e.mUpdatePanel->getBounds().getCentre().getDistanceFrom (e.getLocalBounds().getCentre()), 1);   // an odd width
            EXPECT_FALSE (e.mUpdatePanel->isVisible());
        }
}

TEST (QuilletView, AScaleOutsideTheThreeKeepsTheSize)
{
    QuilletHarness view (1);
    // 0.6 lies between two valid scales and is ignored, not moved to the nearer one.
    view.editor->setEditorScale (0.6f);
    EXPECT_EQ (view.editor->mEditorWidth, 1649);
    EXPECT_EQ (view.editor->getWidth(), 1649);
}

TEST (QuilletView, EachControlWritesItsRowWithAGesture)
{
    QuilletHarness view;
    auto& e = *view.editor;

    // The value given to the slider, the host number it must arrive at and the normalised value
    // expected there.
    struct Case
    {
        juce::Slider* slider;
        double value;
        int index;
        float expected;
    };

    // Expected values are the slider's value over its range: 11/44 is 0.25 for distance, 7/35 is
    // 0.2 for compression and 19/95 is 0.2 for the output volume. The first case moves strip B's
    // boost and still arrives at number 0, the shared row.
    const Case cases[] = {
        { e.mInputBoostSlider[1], 6.0, 0, 0.25f },
        { e.mPowerAmpSlider[1], 15.0, 130, 0.5f },
        { e.mDistanceSlider[0], 11.0, 61, 0.25f },
        { e.mToneSlider[1], 33.0, 132, 0.75f },
        { e.mContourSlider[0], 10.0, 63, 0.25f },
        { e.mHarmonicsSlider[1], 22.0, 134, 0.5f },
        { e.mCompressionSlider[0], 7.0, 66, 0.2f },
        { e.mMakeupSlider[1], 18.0, 104, 18.0f / 63.0f },
        { e.mOutputVolumeSlider[1], 19.0, 137, 0.2f },
        { e.mPanSlider[0], 100.0, 72, 100.0f / 126.0f },
    };

    for (const auto& c : cases)
    {
        view.host.clear();
        c.slider->setValue (c.value, juce::sendNotificationSync);
        SCOPED_TRACE (c.slider->getName());
        // The value read back is allowed a wider tolerance than the one sent to the host, which is
        // checked to 1.0e-5 below.
        EXPECT_NEAR (view.value (c.index), c.expected, 0.004f);
        // Exactly one write for each change. The check also has to stop the test on an empty list,
        // since front() needs an element.
        ASSERT_EQ (view.host.values[c.index].size(), 1u);
        EXPECT_NEAR (view.host.values[c.index].front(), c.expected, 1.0e-5f);
        EXPECT_EQ (view.host.begins[c.index], expectedGestures());
        EXPECT_EQ (view.host.ends[c.index], expectedGestures());
    }

    // Id 4 is the fourth choice, three steps from the first: 3/9 for the reverb type and 3/8, or
    // 0.375, for the microphone.
    const std::pair<KestrinComboBox*, std::pair<int, float>> boxes[] = {
        { e.mReverbTypeBox[1], { 106, 3.0f / 9.0f } }, { e.mMicBox[0], { 11, 0.375f } }
    };

    for (auto [box, expected] : boxes)
    {
        view.host.clear();

        // The microphone box may have no items here, and selecting id 4 needs an item with that
        // id.
        if (box->getNumItems() == 0)
            for (int k = 1; k <= 8; ++k)
                box->addItem ("mic " + juce::String (k), k);

        box->setSelectedId (4, juce::sendNotificationSync);
        EXPECT_NEAR (view.value (expected.first), expected.second, 0.004f) << box->getName();
        EXPECT_EQ (view.host.begins[expected.first], expectedGestures());
        EXPECT_EQ (view.host.ends[expected.first], expectedGestures());
    }

    EXPECT_EQ (e.mReverbTypeLabel[1]->getText(), "Loft");
    // Comparing two juce::Image objects asks whether they share the same pixel data, so the
    // current picture must be the loaded image itself. Id 4 belongs to index 3.
    EXPECT_TRUE (e.mCurrentRoomImage[1] == e.mRoomImages[1][3]);
}

TEST (QuilletView, ClicksOnTheButtonsReachTheHost)
{
    QuilletHarness view;
    auto& e = *view.editor;
    const std::pair<KestrinDrawableButton*, int> buttons[] = { { e.mDestroyButton[1], 135 }, { e.mMuteButton[0], 69 } };

    for (auto [button, hostIndex] : buttons)
    {
        view.host.clear();
        // The click is only posted; the host sees nothing until the messages are dispatched.
        button->triggerClick();
        dispatchPendingMessages();
        EXPECT_EQ (view.value (hostIndex), 1.0f) << hostIndex;
        // A plain 1 and not expectedGestures(): a button's click is bracketed in each host.
        EXPECT_EQ (view.host.begins[hostIndex], 1);
        EXPECT_EQ (view.host.ends[hostIndex], 1);
    }

    EXPECT_EQ (e.mHarmonicsSlider[1]->getSecondFrame(), e.mHarmonicsSlider[1]->getSecondFrame());
    // Strip A is muted by now and strip B is not, so their meter pictures must differ.
    EXPECT_FALSE (e.mOutputMeterImage[0]->getImage() == e.mOutputMeterImage[1]->getImage());
}

TEST (QuilletView, LinkedPairMirrorsPanVolumeAndMute)
{
    QuilletHarness view (2, true);
    auto& e = *view.editor;

    e.mPanSlider[0]->setValue (100.0, juce::sendNotificationSync);
    // Pan is mirrored about the middle of 0 to 126: A at 100 puts B at 126 - 100 = 26.
    EXPECT_DOUBLE_EQ (e.mPanSlider[1]->getValue(), 26.0);
    EXPECT_NEAR (view.value (72), 100.0f / 126.0f, 1.0e-4f);
    EXPECT_NEAR (view.value (142), 26.0f / 126.0f, 1.0e-4f);

    view.host.clear();
    e.mOutputVolumeSlider[0]->setValue (19.0, juce::sendNotificationSync);
    EXPECT_NEAR (view.host.values[67].front(), 0.2f, 1.0e-5f);
    // The last value sent for B is the one that counts, as it is what the host is left with.
    EXPECT_NEAR (view.host.values[137].back(), 0.2f, 1.0e-5f);

    // B already muted: A's mute sets B to A's state, it does not toggle B off.
    e.mMuteButton[1]->setToggleState (true, juce::dontSendNotification);
    // B was muted without a notification, so nothing has been written for it yet and its 1.0 below
    // must come from A's click.
    e.mMuteButton[0]->triggerClick();
    dispatchPendingMessages();
    EXPECT_TRUE (e.mMuteButton[0]->getToggleState());
    EXPECT_TRUE (e.mMuteButton[1]->getToggleState());
    EXPECT_EQ (view.value (139), 1.0f);

    e.mMuteButton[0]->triggerClick();
    dispatchPendingMessages();
    EXPECT_FALSE (e.mMuteButton[1]->getToggleState());
    EXPECT_EQ (view.value (139), 0.0f);

    // Unlinked, B's controls are its own.
    view.host.clear();
    e.mOutputVolumeSlider[1]->setValue (38.0, juce::sendNotificationSync);
    // Number 67 is strip A's level. Mirroring runs from A to B, so moving B's slider sends nothing
    // for A.
    EXPECT_EQ (view.host.values.count (67), 0u);
}

TEST (QuilletView, LinkButtonCopiesLineAKeepingLevelAndPanAndNarrowsTheView)
{
    QuilletHarness view;
    auto& e = *view.editor;
    // Each of these moves sets the strips apart before linking, so that the copy has something to
    // change.
    e.mToneSlider[0]->setValue (40.0, juce::sendNotificationSync);
    e.mOutputVolumeSlider[1]->setValue (38.0, juce::sendNotificationSync);
    e.mPanSlider[0]->setValue (90.0, juce::sendNotificationSync);

    e.mLinkButton->triggerClick();
    dispatchPendingMessages();

    EXPECT_TRUE (view.processor->isPairLinked (0));
    // A's tone of 40 out of 44 has to arrive at strip B's number.
    EXPECT_NEAR (view.value (132), 40.0f / 44.0f, 1.0e-4f);
    EXPECT_NEAR (view.value (137), view.value (67), 1.0e-4f);   // the macro level is copied; rows 71 and 72 are kept
    // B takes the mirror of A's pan, 126 - 90 = 36, and not the same value.
    EXPECT_DOUBLE_EQ (e.mPanSlider[1]->getValue(), 36.0);
    EXPECT_EQ (e.getWidth(), 1099);

    e.mLinkButton->triggerClick();
    dispatchPendingMessages();
    EXPECT_FALSE (view.processor->isPairLinked (0));
    // Unlinking gives the second half of the view back.
    EXPECT_EQ (e.getWidth(), 2199);
}

TEST (QuilletView, TheTimerPullsHostChangesWithoutWritingThemBack)
{
    QuilletHarness view;
    auto& e = *view.editor;
    auto& p = *view.processor;
    // The first tick brings the view level with the processor, so later differences come only from
    // the changes made here.
    view.tick();
    const auto tone = e.mToneSlider[1]->getValue();

    p.setParameter (index (1, 62), p.getParameter (index (1, 62)) + 0.1f);
    p.setParameter (index (0, 65), 1.0f);
    p.setParameter (index (1, 69), 1.0f);
    p.setParameter (index (0, 11), 0.25f);
    // Cleared after the changes and before the tick, so anything recorded from here on would be
    // the timer's own write.
    view.host.clear();
    view.tick();

    // A rise of 0.1 over the range of 44 is 4.4, and rounding to the step of 1 can shift it by up
    // to 0.5.
    EXPECT_NEAR (e.mToneSlider[1]->getValue(), tone + 4.4, 0.5);   // the knob's step is 1
    EXPECT_TRUE (e.mDestroyButton[0]->getToggleState());
    EXPECT_TRUE (e.mMuteButton[1]->getToggleState());
    // Pulled values must not go out again, or the host would take its own change for a user's
    // edit.
    EXPECT_TRUE (view.host.values.empty());
    EXPECT_TRUE (view.host.begins.empty());

    // Less than half an interval leaves the slider alone.
    const auto before = e.mDistanceSlider[0]->getValue();
    // A move of 0.4 is below half the step of 1. Following it would make the knob jitter without
    // showing a new value.
    p.setParameter (index (0, 61), (float) (before + 0.4) / 44.0f);
    view.tick();
    EXPECT_DOUBLE_EQ (e.mDistanceSlider[0]->getValue(), before);
}

TEST (QuilletView, APresetsRoomAndLinkShowOnTheNextTick)
{
    QuilletHarness view;
    auto& e = *view.editor;
    // 4/9 is the fifth choice, so the box shows id 5 and the picture has index 4.
    view.processor->setParameter (index (0, 36), 4.0f / 9.0f);
    view.processor->setPairLinked (0, true);
    view.tick();

    EXPECT_EQ (e.mReverbTypeBox[0]->getSelectedId(), 5);
    EXPECT_EQ (e.mReverbTypeLabel[0]->getText(), "Hall A");
    // More than one picture component exists for a strip, and mFrontRoomPicture tells which is in
    // front after the change.
    EXPECT_TRUE (e.mRoomPicture[0][e.mFrontRoomPicture[0]]->getImage() == e.mRoomImages[0][4]);
    EXPECT_TRUE (e.mLinkButton->getToggleState());
    EXPECT_EQ (e.getWidth(), 1099);
    // The record was not cleared in this test, so it covers the opening of the view as well as the
    // tick.
    EXPECT_TRUE (view.host.values.empty());
}

TEST (QuilletView, ModifiedPresetMarkIsSetAndCleared)
{
    QuilletHarness view;
    auto& e = *view.editor;
    auto& presets = view.processor->getPresetManager();
    const auto file = temporaryDataRoot().getChildFile ("Quillet mark.ksn");
    // Saving the present state makes file and parameters equal, so the preset starts out
    // unmodified.
    ASSERT_TRUE (presets.saveFile (file));
    presets.setCurrentPresetPath (file.getFullPathName());
    // Set by hand because no preset is chosen through the box here.
    e.mPresetCheckEnabled = true;
    const auto original = view.processor->getParameter (index (0, 62));

    // The comparison runs on each tenth tick. Ten ticks end exactly on one, which also puts the
    // count in step for the nine and one below.
    view.tick (10);
    EXPECT_FALSE (e.mPresetBox->getText().startsWith ("*"));

    view.processor->setParameter (index (0, 62), original + 0.2f);
    view.tick (9);
    EXPECT_FALSE (e.mPresetBox->getText().startsWith ("*"));
    view.tick();
    EXPECT_EQ (e.mPresetBox->getText(), "*Quillet mark");

    // The mark follows the values and not the fact of an edit, so putting back the exact former
    // value clears it.
    view.processor->setParameter (index (0, 62), original);
    view.tick (10);
    EXPECT_EQ (e.mPresetBox->getText(), "Quillet mark");
    file.deleteFile();
}

TEST (QuilletView, ClosingTheViewLeavesNoDefaultLookAndFeelBehind)
{
    {
        // The inner block destroys the harness, and the view with it, before the default is looked
        // at again.
        QuilletHarness view;
        EXPECT_NE (dynamic_cast<KestrinLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    }

    EXPECT_EQ (dynamic_cast<KestrinLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}

TEST (QuilletView, PressesThroughTheWindowReachTheHost)
{
    QuilletHarness view;
    auto& peer = *view.shell->getPeer();
    auto time = juce::Time::currentTimeMillis();
    // Sends a full click to the middle of a component through the window's peer, so hit testing
    // and whatever lies in front of the component take part.
    const auto press = [&] (juce::Component& c)
    {
        // The peer expects positions relative to the shell, its top component.
        const auto p = view.shell->getLocalPoint (&c, c.getLocalBounds().getCentre()).toFloat();
        // Three events: a move without a button, the press, and the release.
        for (auto mods : { juce::ModifierKeys(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys() })
        {
            // Set along with the event, because components may read the current modifiers directly
            // instead of the event's.
            juce::ModifierKeys::currentModifiers = mods;
            peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, mods, juce::MouseInputSource::defaultPressure,
                                   juce::MouseInputSource::defaultOrientation, time += 20);
            dispatchPendingMessages();
        }
        // A full second between two clicks keeps them from being taken for a double click.
        time += 1000;
    };

    press (view.find ("Mute B"));
    EXPECT_EQ (view.value (139), 1.0f);
    EXPECT_EQ (view.host.begins[139], 1);
    EXPECT_EQ (view.host.ends[139], 1);
    EXPECT_TRUE (view.editor->mOutputMeterImage[1]->getImage() != view.editor->mOutputMeterImage[0]->getImage());

    press (view.find ("Link"));
    EXPECT_TRUE (view.processor->isPairLinked (0));
    EXPECT_EQ (view.editor->getWidth(), 1099);
    // The window's own component narrows with the view, 2199 / 2 giving 1099.
    EXPECT_EQ (view.shell->getWidth(), 1099);
}

