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

using namespace kestrin::test;

namespace
{
void settle (KestrinProcess& processor)
{
    auto& filter = processor.getFilterThread();

    for (int round = 0; round < 3; ++round)
    {
        dispatchMessagesUntil ([&] { return ! filter.isFiltering(); }, 5000);
        dispatchMessagesUntil ([&] { return filter.isFiltering(); }, 20);
    }

    dispatchMessagesUntil ([&] { return ! filter.isFiltering(); }, 5000);
    dispatchPendingMessages();
}

/** Pointer input through the shell's peer, at a point of a component. */
struct Pointer
{
    explicit Pointer (QuilletHarness& v) : view (v) {}

    juce::Point<float> at (juce::Component& c, juce::Point<int> local) const
    {
        return view.shell->getLocalPoint (&c, local).toFloat();
    }

    void wheel (juce::Component& c, juce::Point<int> local, float deltaY)
    {
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        view.shell->getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, at (c, local), time += 50, details);
        dispatchPendingMessages();
    }

    void click (juce::Component& c, juce::Point<int> local)
    {
        auto* peer = view.shell->getPeer();
        const auto p = at (c, local);
        const auto type = juce::MouseInputSource::InputSourceType::mouse;
        peer->handleMouseEvent (type, p, {}, 0.0f, 0.0f, time += 50);
        peer->handleMouseEvent (type, p, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, time += 50);
        peer->handleMouseEvent (type, p, {}, 0.0f, 0.0f, time += 50);
        time += 1000;
        dispatchPendingMessages();
    }

    QuilletHarness& view;
    juce::int64 time = juce::Time::currentTimeMillis();
};
}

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
        e.mReverbTypeBox[1]->setSelectedId (c.id, juce::dontSendNotification);
        e.fillFlyCaseList (1, 1);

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

TEST (QuilletFlyCase, ModesChangeByButtonsArrowsAndCtrlF)
{
    QuilletHarness view;
    auto& e = *view.editor;
    ASSERT_EQ (e.mFlyCaseMode[0], 0);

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
    EXPECT_NEAR (view.value (QuilletEditor::hostIndex (0, 36)), 0.0f, 1.0e-6f);

    e.mArrowButtons[0][0]->triggerClick();
    dispatchPendingMessages();
    EXPECT_EQ (e.mReverbTypeBox[0]->getSelectedId(), 8);

    e.mCloseRackButton[0]->triggerClick();
    dispatchPendingMessages();
    EXPECT_EQ (e.mFlyCaseMode[0], 0);
    EXPECT_TRUE (e.mPowerAmpSlider[0]->isVisible());
    EXPECT_FALSE (e.mFlyCaseEmptyImage[0]->isVisible());

    EXPECT_TRUE (e.keyPressed (juce::KeyPress ('f', juce::ModifierKeys::ctrlModifier, 0), &e));
    EXPECT_EQ (e.mFlyCaseMode[0], 2);
    EXPECT_EQ (e.mFlyCaseMode[1], 2);

    e.mFlycaseInfoButton[0][2]->triggerClick();
    dispatchPendingMessages();
    EXPECT_EQ (e.mFlyCaseMode[0], 3);
    EXPECT_TRUE (e.mFlyCaseInfosImage[0]->isVisible());
    EXPECT_EQ (e.mInfoTitleLabel[0]->getText(), e.combinedCabinetEntry (e.mCabIndex[0]).name);

    e.mInfoBackButton[0]->triggerClick();
    dispatchPendingMessages();
    EXPECT_EQ (e.mFlyCaseMode[0], 2);
}

TEST (QuilletFlyCase, ACabinetOutsideTheSearchResultsLeavesTheCentreRowWithItsNotice)
{
    QuilletHarness view;
    auto& e = *view.editor;
    settle (*view.processor);
    // "ceramic" is a word of the closed 4x12's description only.
    const juce::String kept ("Marbelle 4x12 Closed");
    const auto other = e.combinedCabinetEntry (0).name == kept ? 1 : 0;
    e.selectCabinetIndex (0, other);
    e.setFlyCaseMode (0, 2);
    EXPECT_EQ (e.mFlycaseCabLabel[0][2]->getText(), e.combinedCabinetEntry (other).name);
    EXPECT_EQ (e.mFlycaseCabLabel[0][1]->getText(), kept);
    EXPECT_EQ (e.mFlycaseCabLabel[0][3]->getText(), kept) << "two entries wrap on both sides";

    e.mSearchField->setText ("ceramic", true);
    settle (*view.processor);
    ASSERT_EQ (e.mCabIndex[0], -1);
    EXPECT_EQ (e.mFlycaseCabLabel[0][2]->getText(), "The current cabinet does not appear in search results.");
    EXPECT_FALSE (e.mFlycaseFavButton[0][2]->isVisible());
    EXPECT_EQ (e.mFlycaseCabLabel[0][1]->getText(), kept);
    EXPECT_EQ (e.mFlycaseCabLabel[0][3]->getText(), kept);

    e.mSearchField->setText ({}, true);
    settle (*view.processor);
}

TEST (QuilletFlyCase, TheCabinetZoneAnswersOnlyInsideThePicturesOpaqueArea)
{
    QuilletHarness view;
    auto& e = *view.editor;
    settle (*view.processor);
    e.selectCabinetIndex (0, 0);
    Pointer pointer (view);
    auto& zone = *e.mCabZoneButton[0];
    const auto area = e.mCabHitArea[0];
    ASSERT_FALSE (area.isEmpty());
    const auto inside = zone.getLocalPoint (&e, area.getCentre());
    const juce::Point<int> outside (2, 2);
    ASSERT_TRUE (zone.getLocalBounds().contains (inside));
    ASSERT_FALSE (area.contains (e.getLocalPoint (&zone, outside)));

    pointer.wheel (zone, outside, -1.0f);
    EXPECT_EQ (e.mCabIndex[0], 0) << "a wheel outside the opaque area does nothing";
    pointer.wheel (zone, inside, 0.0f);
    EXPECT_EQ (e.mCabIndex[0], 0) << "a horizontal swipe steps nothing";
    pointer.wheel (zone, inside, -1.0f);
    dispatchPendingMessages();
    EXPECT_EQ (e.mCabIndex[0], 1);

    pointer.click (zone, outside);
    EXPECT_EQ (e.mFlyCaseMode[0], 0);
    pointer.click (zone, inside);
    EXPECT_EQ (e.mFlyCaseMode[0], 2);

    // The cabinet list's row above the centre acts as the up button.
    pointer.click (*e.mFlycaseCabLabel[0][1], { 5, 5 });
    dispatchPendingMessages();
    EXPECT_EQ (e.mCabIndex[0], 0);
    EXPECT_EQ (e.mFlyCaseMode[0], 2);
    EXPECT_EQ (e.mFlycaseCabLabel[0][2]->getText(), e.combinedCabinetEntry (0).name);
}

TEST (QuilletFlyCase, AShrinkingCabinetZoneWaitsUntilThePointerLeavesIt)
{
    QuilletHarness view;
    auto& e = *view.editor;
    const juce::Rectangle<int> big (300, 500, 300, 400), small (400, 600, 50, 50);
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
