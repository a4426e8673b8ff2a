// The Quillet strips' fly case: its modes by buttons, keys and arrows, and the five rows of
// the room, microphone and cabinet lists.

#include "QuilletTestSupport.h"

#include "foundation/DefinitionTables.h"
#include "gui/KestrinComboBox.h"
#include "gui/PowerAmpSlider.h"
#include "gui/KestrinTextLabel.h"
#include "gui/KestrinDrawableButton.h"
#include "gui/SubMenuComboBox.h"
#include "library/FilterThread.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kestrin::test;

namespace
{
/** Pointer input through the shell's peer, at a point of a component. */
struct Pointer
{
    // The harness is held by reference, so it has to outlive the Pointer; each test declares it
    // first.
    explicit Pointer (QuilletHarness& v) : view (v) {}

    // Converts from the component's own coordinates to the shell's, because the events are handed
    // to the shell's peer. The component must therefore sit somewhere below the shell.
    juce::Point<float> at (juce::Component& c, juce::Point<int> local) const
    {
        return view.shell->getLocalPoint (&c, local).toFloat();
    }

    // Sends one wheel event. The details start zeroed, so only the vertical delta is set and a
    // deltaY of 0 stands for a purely horizontal movement.
    void wheel (juce::Component& c, juce::Point<int> local, float deltaY)
    {
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        view.shell->getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, at (c, local), time += 50, details);
        dispatchPendingMessages();
    }

    void move (juce::Component& c, juce::Point<int> local)
    {
        view.shell->getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at (c, local), {}, 0.0f, 0.0f, time += 50);
        dispatchPendingMessages();
    }

    // A click is three events at one point: a move without buttons so the component is hovered, a
    // press, and a release with no modifiers.
    void click (juce::Component& c, juce::Point<int> local)
    {
        auto* peer = view.shell->getPeer();
        const auto p = at (c, local);
        const auto type = juce::MouseInputSource::InputSourceType::mouse;
        peer->handleMouseEvent (type, p, {}, 0.0f, 0.0f, time += 50);
        peer->handleMouseEvent (type, p, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, time += 50);
        peer->handleMouseEvent (type, p, {}, 0.0f, 0.0f, time += 50);
        // The gap keeps the next press too late to be counted as the second half of a double
        // click.
        time += 1000;
        dispatchPendingMessages();
    }

    QuilletHarness& view;
    // Every event advances this clock, so the times handed to the peer strictly increase. Tests
    // that call the peer directly must advance it too.
    juce::int64 time = juce::Time::currentTimeMillis();
};
}

// The selected entry sits in row 2, so row k shows index (id - 1 + k - 2) modulo 8. With id 2, row
// 0 gives -1, which wraps to 7, and row 4 gives 3.
TEST (QuilletFlyCase, RoomAndMicrophoneRowsWrapAroundTheCentre)
{
    QuilletHarness view;
    auto& e = *view.editor;

    struct Case
    {
        int id;
        std::array<int, 5> rows;   // 0-based indices, top to bottom
    };

    for (const auto c : { Case { 2, { 7, 0, 1, 2, 3 } }, Case { 8, { 5, 6, 7, 0, 1 } }, Case { 1, { 6, 7, 0, 1, 2 } } })
    {
        SCOPED_TRACE (c.id);
        // The selection is made silently, so the rows checked below come from the explicit fill
        // call and not from a change callback.
        e.mReverbTypeBox[1]->setSelectedId (c.id, juce::dontSendNotification);
        // The second argument takes the same numbers as the modes: 1 fills the room list and 4,
        // further down, the microphone list. Rooms are checked on strip 1 and microphones on strip
        // 0.
        e.fillFlyCaseList (1, 1);

        // Items are added only while the box is empty, so the second and third cases reuse those
        // of the first instead of adding duplicate ids.
        if (e.mMicBox[0]->getNumItems() == 0)
            for (int k = 1; k <= 8; ++k)
                e.mMicBox[0]->addItem ("mic " + juce::String (k), k);

        e.mMicBox[0]->setSelectedId (c.id, juce::dontSendNotification);
        e.fillFlyCaseList (0, 4);

        for (int k = 0; k < 5; ++k)
        {
            EXPECT_EQ (e.mFlycaseRoomLabel[1][k]->getText(), roomNames[(size_t) c.rows[(size_t) k]]);
            EXPECT_TRUE (e.mFlycaseRoomImage[1][k]->getImage() == e.mRoomImages[1][c.rows[(size_t) k]]);
            EXPECT_EQ (e.mFlycaseMicLabel[0][k]->getText(), "mic " + juce::String (c.rows[(size_t) k] + 1));
        }
    }
}

// The mode numbers used throughout these tests are 0 for the rack, 1 for rooms, 2 for cabinets, 3
// for the cabinet's information page and 4 for microphones.
TEST (QuilletFlyCase, ModesChangeByButtonsArrowsAndCtrlF)
{
    QuilletHarness view;
    auto& e = *view.editor;
    ASSERT_EQ (e.mFlyCaseMode[0], 0);

    // triggerClick only posts a message. The mode changes when the queue is dispatched, so each
    // click here is followed by a dispatch before anything is checked.
    e.mChangeRoomButton[0]->triggerClick();
    dispatchPendingMessages();
    EXPECT_EQ (e.mFlyCaseMode[0], 1);
    EXPECT_EQ (e.mFlyCaseMode[1], 0) << "the strips are independent";
    EXPECT_TRUE (e.mFlyCaseEmptyImage[0]->isVisible());
    EXPECT_FALSE (e.mPowerAmpSlider[0]->isVisible());

    // The down button in the room list steps to the next room, wrapping 8 to 1.
    e.mReverbTypeBox[0]->setSelectedId (8, juce::sendNotificationSync);
    e.mFlyCaseDownButton[0]->triggerClick();
    dispatchPendingMessages();
    EXPECT_EQ (e.mReverbTypeBox[0]->getSelectedId(), 1);
    EXPECT_EQ (e.mFlycaseRoomLabel[0][2]->getText(), roomNames[0]);
    // The host value is (id - 1) / 9, so room 1 gives 0. The scroll test below checks the same
    // parameter with room 3, which gives 2/9.
    EXPECT_NEAR (view.value (QuilletEditor::hostIndex (0, 36)), 0.0f, 1.0e-6f);

    // Arrow 0 steps back through the rooms and wraps the other way, from 1 to 8.
    e.mArrowButtons[0][0]->triggerClick();
    dispatchPendingMessages();
    EXPECT_EQ (e.mReverbTypeBox[0]->getSelectedId(), 8);

    e.mCloseRackButton[0]->triggerClick();
    dispatchPendingMessages();
    EXPECT_EQ (e.mFlyCaseMode[0], 0);
    EXPECT_TRUE (e.mPowerAmpSlider[0]->isVisible());
    EXPECT_FALSE (e.mFlyCaseEmptyImage[0]->isVisible());

    // The key handler is called directly, without the peer, so its effect can be checked with no
    // dispatch. Unlike the buttons, it switches both strips at once.
    EXPECT_TRUE (e.keyPressed (juce::KeyPress ('f', juce::ModifierKeys::ctrlModifier, 0), &e));
    EXPECT_EQ (e.mFlyCaseMode[0], 2);
    EXPECT_EQ (e.mFlyCaseMode[1], 2);

    // The info button of row 2 belongs to the selected cabinet, which is why the page title is
    // compared with the entry at mCabIndex.
    e.mFlycaseInfoButton[0][2]->triggerClick();
    dispatchPendingMessages();
    EXPECT_EQ (e.mFlyCaseMode[0], 3);
    EXPECT_TRUE (e.mFlyCaseInfosImage[0]->isVisible());
    EXPECT_EQ (e.mInfoTitleLabel[0]->getText(), e.combinedCabinetEntry (e.mCabIndex[0]).name);

    // Back returns to the cabinet list the page was opened from, not to the rack.
    e.mInfoBackButton[0]->triggerClick();
    dispatchPendingMessages();
    EXPECT_EQ (e.mFlyCaseMode[0], 2);
}

TEST (QuilletFlyCase, ACabinetOutsideTheSearchResultsLeavesTheCentreRowWithItsNotice)
{
    QuilletHarness view;
    auto& e = *view.editor;
    settleFilter (*view.processor);
    const auto& kept = ceramicCabinet;
    // Picks whichever of the first two entries is not the one the search will keep, so the
    // selected cabinet is certain to drop out of the results.
    const auto other = e.combinedCabinetEntry (0).name == kept ? 1 : 0;
    e.selectCabinetIndex (0, other);
    e.setFlyCaseMode (0, 2);
    EXPECT_EQ (e.mFlycaseCabLabel[0][2]->getText(), e.combinedCabinetEntry (other).name);
    EXPECT_EQ (e.mFlycaseCabLabel[0][1]->getText(), kept);
    EXPECT_EQ (e.mFlycaseCabLabel[0][3]->getText(), kept) << "two entries wrap on both sides";

    e.mSearchField->setText ("ceramic", true);
    settleFilter (*view.processor);
    // The index becomes -1 once the selection is no longer in the filtered list. From here on it
    // can't be used to look up an entry.
    ASSERT_EQ (e.mCabIndex[0], -1);
    EXPECT_EQ (e.mFlycaseCabLabel[0][2]->getText(), "The current cabinet does not appear in search results.");
    EXPECT_FALSE (e.mFlycaseFavButton[0][2]->isVisible());
    // With one result left, the rows on either side of the notice both show it: the list wraps
    // around the centre even though the centre itself holds no entry.
    EXPECT_EQ (e.mFlycaseCabLabel[0][1]->getText(), kept);
    EXPECT_EQ (e.mFlycaseCabLabel[0][3]->getText(), kept);

    clearSearch (view);
}

TEST (QuilletFlyCase, TheCabinetZoneAnswersOnlyInsideThePicturesOpaqueArea)
{
    QuilletHarness view;
    auto& e = *view.editor;
    settleFilter (*view.processor);
    e.selectCabinetIndex (0, 0);
    Pointer pointer (view);
    auto& zone = *e.mCabZoneButton[0];
    // The hit area is in editor coordinates while pointer positions are local to the zone, so each
    // check below converts one into the other.
    const auto area = e.mCabHitArea[0];
    ASSERT_FALSE (area.isEmpty());
    const auto inside = zone.getLocalPoint (&e, area.getCentre());
    // This point lies within the zone component but outside the hit area. The two assertions guard
    // that, since otherwise the negative checks would prove nothing.
    const juce::Point<int> outside (2, 2);
    ASSERT_TRUE (zone.getLocalBounds().contains (inside));
    ASSERT_FALSE (area.contains (e.getLocalPoint (&zone, outside)));

    pointer.wheel (zone, outside, -1.0f);
    EXPECT_EQ (e.mCabIndex[0], 0) << "a wheel outside the opaque area does nothing";
    pointer.wheel (zone, inside, 0.0f);
    EXPECT_EQ (e.mCabIndex[0], 0) << "a horizontal swipe steps nothing";
    // A negative delta steps forward, here from entry 0 to entry 1.
    pointer.wheel (zone, inside, -1.0f);
    dispatchPendingMessages();
    EXPECT_EQ (e.mCabIndex[0], 1);

    pointer.click (zone, outside);
    EXPECT_EQ (e.mFlyCaseMode[0], 0);
    pointer.click (zone, inside);
    EXPECT_EQ (e.mFlyCaseMode[0], 2);

    // The cabinet list's row above the centre acts as the up button: the list moves down a row.
    auto* above = e.mFlycaseCabLabel[0][1];
    // The position is taken before the click, because the scroll starts moving the label as soon
    // as the click is handled.
    const auto aboveY = above->getY();
    pointer.click (*above, { 5, 5 });
    dispatchPendingMessages();
    EXPECT_EQ (e.mCabIndex[0], 0);
    EXPECT_EQ (e.mFlyCaseMode[0], 2);
    // Stepping from 1 to 0 turns the label array by one place: the label that was in row 1 is now
    // row 2 and keeps its text.
    EXPECT_EQ (e.mFlycaseCabLabel[0][2], above) << "the rows are moved, not made again";
    // The destination is checked instead of the current position, which depends on how far the
    // animation has come. One row is 250 pixels at this size.
    EXPECT_EQ (e.mAnimator.getComponentDestination (above).getY(), aboveY + 250);
    EXPECT_EQ (e.mFlycaseCabLabel[0][2]->getText(), e.combinedCabinetEntry (0).name);
}

TEST (QuilletFlyCase, AShrinkingCabinetZoneWaitsUntilThePointerLeavesIt)
{
    QuilletHarness view;
    auto& e = *view.editor;
    const juce::Rectangle<int> big (300, 500, 300, 400), small (400, 600, 50, 50);
    // Puts the editor in the state where a smaller area is waiting to replace a larger one,
    // without loading another picture. The flag marks the pending area as valid.
    e.mCabHitArea[0] = big;
    e.mCabPendingHitArea[0] = small;
    e.mCabHitAreaPending[0] = true;
    Pointer pointer (view);
    auto& zone = *e.mCabZoneButton[0];

    // Over the zone, outside the new area: the old one stays; a wheel there still steps nothing new.
    const auto overOld = zone.getLocalPoint (&e, juce::Point<int> (310, 510));
    view.shell->getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, pointer.at (zone, overOld), {}, 0.0f, 0.0f,
                                             pointer.time += 50);
    dispatchPendingMessages();
    EXPECT_EQ (e.mCabHitArea[0], big);
    EXPECT_TRUE (e.mCabHitAreaPending[0]);

    // Off the zone: the new area takes over.
    view.shell->getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, pointer.at (e, { 5, 5 }), {}, 0.0f, 0.0f,
                                             pointer.time += 50);
    dispatchPendingMessages();
    EXPECT_EQ (e.mCabHitArea[0], small);
    EXPECT_FALSE (e.mCabHitAreaPending[0]);
}

namespace
{
// One label as it appears on screen: its text and its top edge in its parent's coordinates.
struct Row
{
    juce::String text;
    int y;
};

/** Strip A's room list labels, top to bottom, found by their names. */
std::vector<Row> roomRowsOfStripA (QuilletHarness& view)
{
    std::vector<Row> rows;

    for (int n = 0; n < 5; ++n)
    {
        // Takes the first match for each name, so at least one component with that name must
        // exist.
        auto* label = dynamic_cast<juce::Label*> (view.findAll ("Flycase Room Label " + juce::String (n)).front());
        rows.push_back ({ label->getText(), label->getY() });
    }

    // A label keeps its name when the rows turn, so after a scroll the number in the name no
    // longer gives its row. Sorting by position restores the visible order.
    std::sort (rows.begin(), rows.end(), [] (const Row& a, const Row& b) { return a.y < b.y; });
    return rows;
}

// Waits for the animator to be idle and for strip A's scroll marker to return to 0, because rows
// are put on their final places only when the scroll is finished. Strip B's marker is not looked
// at.
bool animationsEnd (QuilletEditor& e)
{
    return dispatchMessagesUntil ([&] { return ! e.mAnimator.isAnimating() && e.mScrolledList[0] == 0; }, 3000);
}
}

TEST (QuilletFlyCase, TheRoomListScrollsOneRowAndItsRowsEndOnTheirPlaces)
{
    // At 0.75 the rounded step (188) differs from the rounded row places (187 or 188 apart).
    QuilletHarness view (1);
    auto& e = *view.editor;
    // The rounded top edge of row k at this scale: -131, 56, 244, 431 and 619 for rows 0 to 4.
    const auto place = [] (int k) { return juce::roundToInt ((float) (250 * k - 175) * 0.75f); };
    e.mReverbTypeBox[0]->setSelectedId (2, juce::sendNotificationSync);
    e.mChangeRoomButton[0]->triggerClick();
    dispatchPendingMessages();
    ASSERT_EQ (e.mFlyCaseMode[0], 1);

    // Takes 1-based room ids from top to bottom and checks both the text and the exact pixel
    // position of each row.
    const auto expectRows = [&] (std::array<int, 5> ids)
    {
        const auto rows = roomRowsOfStripA (view);

        for (size_t k = 0; k < 5; ++k)
        {
            EXPECT_EQ (rows[k].text, roomNames[(size_t) ids[k] - 1]) << "row " << k;
            EXPECT_EQ (rows[k].y, place ((int) k)) << "row " << k;
        }
    };

    expectRows ({ 8, 1, 2, 3, 4 });

    // These pointers are taken before the click, since the same array slots hold other components
    // afterwards.
    auto* centre = e.mFlycaseRoomLabel[0][2];
    auto* above = e.mFlycaseRoomLabel[0][1];
    auto* bottom = e.mFlycaseRoomImage[0][4];
    auto* top = e.mFlycaseRoomImage[0][0];
    // Arrow 1 steps to the next room, so the rows move up by one.
    e.mArrowButtons[0][1]->triggerClick();
    dispatchPendingMessages();
    EXPECT_EQ (e.mReverbTypeBox[0]->getSelectedId(), 3);
    EXPECT_NEAR (view.value (QuilletEditor::hostIndex (0, 36)), 2.0f / 9.0f, 1.0e-6f);
    EXPECT_TRUE (e.mAnimator.isAnimating (centre));
    // 244 - 188 = 56, which happens to be row 1's exact place. Row 3 would land on 431 - 188 =
    // 243, one pixel short of 244, so the end of the scroll has to correct it.
    EXPECT_EQ (e.mAnimator.getComponentDestination (centre).getY(), place (2) - 188);
    EXPECT_EQ (e.mFlycaseRoomLabel[0][1], centre) << "the row arrays turn with the rows";
    EXPECT_EQ (e.mFlycaseRoomImage[0][4], top);
    EXPECT_FALSE (top->isVisible()) << "the row leaving at the top comes back hidden at the bottom";
    EXPECT_EQ (e.mFlycaseRoomImage[0][3], bottom);

    ASSERT_TRUE (animationsEnd (e));
    // Exact places are expected again here, so the rounding error of one scroll isn't carried into
    // the next.
    expectRows ({ 1, 2, 3, 4, 5 });
    EXPECT_EQ (e.mFlycaseRoomLabel[0][0], above);
    EXPECT_EQ (above->getAlpha(), 0.0f) << "the row that leaves the panel fades out";
    EXPECT_TRUE (e.mFlycaseRoomImage[0][2]->getImage() == e.mRoomImages[0][2]);

    // Only the three middle rows must be fully opaque; the outer two lie at the edges of the panel
    // and may be faded.
    for (int k = 1; k <= 3; ++k)
        EXPECT_TRUE (e.mFlycaseRoomLabel[0][k]->isVisible() && e.mFlycaseRoomLabel[0][k]->getAlpha() == 1.0f) << k;
}

TEST (QuilletFlyCase, TheScrollStepIsTheRoundedRowHeightOfTheScale)
{
    struct Case
    {
        int sizeIndex;
        int step;   // 250 x scale, halves to even
    };

    for (const auto c : { Case { 1, 188 }, Case { 0, 125 } })
    {
        SCOPED_TRACE (c.sizeIndex);
        QuilletHarness view (c.sizeIndex);
        auto& e = *view.editor;

        // The room arrow before the centre moves the rows down.
        e.mChangeRoomButton[1]->triggerClick();
        dispatchPendingMessages();
        auto* room = e.mFlycaseRoomLabel[1][2];
        const auto roomY = room->getY();
        // When the rows move down, the bottom one is reused at the top. Its picture is followed by
        // pointer, as its array slot changes.
        auto* leaving = e.mFlycaseRoomImage[1][4];
        const auto leavingY = leaving->getY();
        e.mArrowButtons[1][0]->triggerClick();
        dispatchPendingMessages();
        EXPECT_EQ (e.mAnimator.getComponentDestination (room).getY(), roomY + c.step);
        // The current position is checked here, not a destination: the reused picture jumps four
        // rows up at once, for example 752 pixels at a step of 188, instead of gliding across the
        // panel.
        EXPECT_EQ (leaving->getY(), leavingY - 4 * c.step);

        // The next microphone moves them up.
        auto& box = *e.mMicBox[0];

        if (box.getNumItems() == 0)
            for (int k = 1; k <= 8; ++k)
                box.addItem ("mic " + juce::String (k), k);

        // The list is filled while microphone 3 is selected and then shown, so the change to 4
        // below is a single step from a known centre.
        box.setSelectedId (3, juce::sendNotificationSync);
        e.fillFlyCaseList (0, 4);
        e.setFlyCaseMode (0, 4);
        auto* mic = e.mFlycaseMicLabel[0][2];
        const auto micY = mic->getY();
        // The synchronous notification starts the scroll before the call returns, so the
        // destination can be read without a dispatch.
        box.setSelectedId (4, juce::sendNotificationSync);
        EXPECT_EQ (e.mAnimator.getComponentDestination (mic).getY(), micY - c.step);
        EXPECT_EQ (e.mFlycaseMicLabel[0][2]->getText(), box.getItemText (box.indexOfItemId (4)));
        // The microphone value moves in steps of 0.125 from the first entry, so id 4 gives 0.375.
        EXPECT_NEAR (view.value (QuilletEditor::hostIndex (0, 11)), 3 * 0.125f, 1.0e-6f);
    }
}

TEST (QuilletFlyCase, HoverLabelsFadeInOverTheirZonesAndOutElsewhere)
{
    QuilletHarness view;
    auto& e = *view.editor;
    settleFilter (*view.processor);
    e.selectCabinetIndex (0, 0);
    Pointer pointer (view);
    auto& zone = *e.mCabZoneButton[0];
    auto& label = *e.mCabHoverLabel[0];
    const auto inside = zone.getLocalPoint (&e, e.mCabHitArea[0].getCentre());
    const juce::Point<int> outside (2, 2);
    ASSERT_FALSE (e.mCabHitArea[0].contains (e.getLocalPoint (&zone, outside)));
    const auto hand = juce::MouseCursor (juce::MouseCursor::PointingHandCursor);

    // On a loaded machine a 200 ms fade may have ended by the time the move is handled.
    pointer.move (zone, inside);
    EXPECT_TRUE (label.isVisible());
    // Accepts either a fade still under way or one already finished at full opacity.
    EXPECT_TRUE (e.mHoverFadingIn[0][0] || label.getAlpha() == 1.0f);
    // Hovering the zone also lights its two arrows, 2 and 3, although the pointer is over neither
    // of them.
    EXPECT_EQ (e.mArrowButtons[0][2]->getState(), juce::Button::buttonOver);
    EXPECT_EQ (e.mArrowButtons[0][3]->getState(), juce::Button::buttonOver);
    EXPECT_TRUE (zone.getMouseCursor() == hand);
    ASSERT_TRUE (dispatchMessagesUntil ([&] { return ! e.mHoverFadingIn[0][0]; }, 2000));
    EXPECT_EQ (label.getAlpha(), 1.0f);

    pointer.move (zone, outside);
    // The label is hidden at once, even though its fade-out may still be running; the next check
    // allows for both.
    EXPECT_FALSE (label.isVisible());
    EXPECT_TRUE (e.mHoverFadingOut[0][0] || ! e.mAnimator.isAnimating (&label));
    EXPECT_EQ (e.mArrowButtons[0][2]->getState(), juce::Button::buttonNormal);
    EXPECT_FALSE (zone.getMouseCursor() == hand);

    // The microphone zone, then its arrow, which leaves the microphone label alone.
    auto& micZone = *e.mMicZoneButton[0];
    pointer.move (micZone, micZone.getLocalBounds().getCentre());
    EXPECT_TRUE (e.mMicHoverLabel[0]->isVisible());
    EXPECT_EQ (e.mArrowButtons[0][4]->getState(), juce::Button::buttonOver);
    // The pointer is now over arrow 5, outside the microphone zone itself. The label and the other
    // arrow must keep their hover state, or they would flicker as the pointer crosses between
    // them.
    pointer.move (*e.mArrowButtons[0][5], { 3, 3 });
    EXPECT_TRUE (e.mMicHoverLabel[0]->isVisible());
    EXPECT_EQ (e.mArrowButtons[0][4]->getState(), juce::Button::buttonOver);

    // The first index of the fade flags picks the label, 0 for the cabinet and 1 for the
    // microphone; the second is the strip.
    ASSERT_TRUE (dispatchMessagesUntil ([&] { return ! e.mHoverFadingIn[1][0] && ! e.mHoverFadingOut[0][0]; }, 2000));
    EXPECT_EQ (e.mMicHoverLabel[0]->getAlpha(), 1.0f);
    EXPECT_FALSE (label.isVisible());
    EXPECT_FALSE (e.mAnimator.isAnimating (&label));
}

TEST (QuilletFlyCase, ARoomChangeCrossFadesAndSwapsTheTwoRoomPictures)
{
    QuilletHarness view;
    auto& e = *view.editor;
    // Animations started by opening the editor must end first, because the opacities below are
    // compared exactly.
    ASSERT_TRUE (animationsEnd (e));
    // Each strip has two stacked pictures, and this index, 0 or 1, says which is in front. 1 -
    // first is the other one.
    const auto first = e.mFrontRoomPicture[0];
    auto* shown = e.mRoomPicture[0][first];
    auto* hidden = e.mRoomPicture[0][1 - first];
    const auto id = e.mReverbTypeBox[0]->getSelectedId();
    ASSERT_TRUE (shown->getImage() == e.mCurrentRoomImage[0]);
    EXPECT_EQ (shown->getAlpha(), 1.0f);
    EXPECT_EQ (hidden->getAlpha(), 0.0f);

    // Steps to the following id and wraps: 3 gives 4, and 8 gives 1.
    const auto next = id % 8 + 1;
    e.mReverbTypeBox[0]->setSelectedId (next, juce::sendNotificationSync);
    EXPECT_TRUE (hidden->getImage() == e.mRoomImages[0][next - 1]);
    EXPECT_TRUE (e.mAnimator.isAnimating (shown) && e.mAnimator.isAnimating (hidden));
    // The index flips when the change is made, not when the fade ends, so a further change already
    // sees the new front picture.
    EXPECT_EQ (e.mFrontRoomPicture[0], 1 - first);
    ASSERT_TRUE (animationsEnd (e));
    EXPECT_EQ (hidden->getAlpha(), 1.0f);
    EXPECT_EQ (shown->getAlpha(), 0.0f);

    // The next change starts from the picture now shown.
    e.mReverbTypeBox[0]->setSelectedId (next % 8 + 1, juce::sendNotificationSync);
    // next % 8 is the zero-based index of the room just selected. If next is 3, room 4 is chosen
    // and its picture is at index 3; if next is 8, it is index 0.
    EXPECT_TRUE (shown->getImage() == e.mRoomImages[0][next % 8]);
    EXPECT_TRUE (hidden->getImage() == e.mRoomImages[0][next - 1]);
    EXPECT_EQ (e.mFrontRoomPicture[0], first);
}

TEST (QuilletFlyCase, ClosingTheViewDuringItsAnimationsLeavesNothingBehind)
{
    {
        QuilletHarness view;
        auto& e = *view.editor;
        e.mChangeRoomButton[0]->triggerClick();
        dispatchPendingMessages();
        e.mArrowButtons[0][1]->triggerClick();   // a scroll and, once the box hears it, a cross-fade
        dispatchPendingMessages();
        e.fadeHoverLabel (0, 1, true);
        e.setFlyCaseMode (1, 2);                 // fades with proxy pictures
        // The test depends on an animation still running when the scope ends and the harness is
        // destroyed. Without this assertion it could pass with nothing left to go wrong.
        ASSERT_TRUE (e.mAnimator.isAnimating (e.mFlycaseRoomLabel[0][2]));
    }

    // A late animator step or change message would reach the freed view here.
    dispatchMessagesUntil ([] { return false; }, 100);
}

TEST (QuilletFlyCase, RowsWithoutAnEntryShowNoButtons)
{
    QuilletHarness view;
    auto& e = *view.editor;
    settleFilter (*view.processor);
    searchLeavingStripAOut (view);

    // Opened after the search: strip A's cabinet is not in the one-entry list, strip B's is.
    for (int s = 0; s < 2; ++s)
    {
        // The list is filled before it is shown, so both strips build their rows from the filtered
        // result.
        e.fillFlyCaseList (s, 2);
        e.setFlyCaseMode (s, 2);
    }

    EXPECT_EQ (e.mFlycaseCabLabel[0][2]->getText(), "The current cabinet does not appear in search results.");
    EXPECT_FALSE (e.mFlycaseFavButton[0][2]->isVisible());
    EXPECT_FALSE (e.mFlycaseInfoButton[0][2]->isVisible());
    // Strip A's only result appears beside the notice, so row 3 has an entry and keeps its button
    // while the centre has none.
    EXPECT_TRUE (e.mFlycaseInfoButton[0][3]->isVisible());

    for (int k = 0; k < 5; ++k)
    {
        SCOPED_TRACE (k);
        // Strip B has the one result selected. It fills the centre and is not repeated around it,
        // so the other four rows stay empty and must show neither button.
        const auto centre = k == 2;
        EXPECT_EQ (e.mFlycaseCabLabel[1][k]->getText(), centre ? ceramicCabinet : juce::String());
        EXPECT_EQ (e.mFlycaseCabInstrumentLabel[1][k]->getText(), centre ? "Guitar" : "");
        EXPECT_EQ (e.mFlycaseInfoButton[1][k]->isVisible(), centre);
        EXPECT_EQ (e.mFlycaseFavButton[1][k]->isVisible(), centre);
    }

    clearSearch (view);
}

TEST (QuilletFlyCase, TheLinkedViewsStripAnswersClicksAndTheWheelOnItsWholeWidth)
{
    QuilletHarness view (2, true);
    auto& e = *view.editor;
    ASSERT_EQ (e.getWidth(), 1099);
    Pointer pointer (view);
    e.mReverbTypeBox[0]->setSelectedId (1, juce::sendNotificationSync);
    e.mChangeRoomButton[0]->triggerClick();
    dispatchPendingMessages();
    ASSERT_EQ (e.mFlyCaseMode[0], 1);

    // Row 3 of strip A's room list lies right of the narrowed view's middle.
    auto* below = e.mFlycaseRoomLabel[0][3];
    // Checks that the click really falls in the right half of the view. If width were still split
    // evenly between two strips, that point would belong to strip B.
    ASSERT_GT (e.getLocalPoint (below, juce::Point<int>()).x, e.getWidth() / 2);
    pointer.click (*below, { 5, 5 });
    // The result of the wait is ignored; if it times out, the expectation after it fails and
    // reports the id actually selected.
    dispatchMessagesUntil ([&] { return e.mReverbTypeBox[0]->getSelectedId() == 2; }, 2000);
    EXPECT_EQ (e.mReverbTypeBox[0]->getSelectedId(), 2);
    EXPECT_EQ (e.mFlyCaseMode[0], 1);

    // The wheel is sent to the panel's background, not to a row, and steps the room list of the
    // open mode from 2 to 3.
    pointer.wheel (*e.mFlyCaseEmptyImage[0], { 300, 440 }, -1.0f);
    dispatchMessagesUntil ([&] { return e.mReverbTypeBox[0]->getSelectedId() == 3; }, 2000);
    EXPECT_EQ (e.mReverbTypeBox[0]->getSelectedId(), 3);
}

// A size change while the rack fades back in leaves every control on the new size's places.
TEST (QuilletFlyCase, ASizeChangeDuringAFadeLeavesTheRackOnTheNewPlaces)
{
    QuilletHarness view;
    auto& e = *view.editor;
    // Entering the cabinet list and leaving it straight away starts the rack's fade-in, which the
    // next assertion confirms is still running when the size changes.
    e.setFlyCaseMode (0, 2);
    e.setFlyCaseMode (0, 0);
    ASSERT_TRUE (e.mAnimator.isAnimating (e.mRackComponents[0][0]));

    e.setEditorScale (0.5f);
    ASSERT_TRUE (dispatchMessagesUntil ([&] { return ! e.mAnimator.isAnimating(); }, 3000));
    // The bounds reached after the interrupted fade, in the order of mRackComponents, which has to
    // stay the same for the comparison by index.
    std::vector<juce::Rectangle<int>> settled;
    for (auto* c : e.mRackComponents[0])
        settled.push_back (c->getBounds());

    // Applying the same scale again with no animation running gives the reference layout. A
    // control that the fade had carried back to its old place would differ from it.
    e.setEditorScale (0.5f);
    ASSERT_TRUE (dispatchMessagesUntil ([&] { return ! e.mAnimator.isAnimating(); }, 3000));
    for (size_t k = 0; k < settled.size(); ++k)
        EXPECT_EQ (settled[k], e.mRackComponents[0][k]->getBounds()) << e.mRackComponents[0][k]->getName();
}
