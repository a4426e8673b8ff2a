// The Quillet strips' fly case: the rack, the room, cabinet and microphone lists and the
// cabinet info, with 200 ms fades between them, and the buttons that step the lists.
#include "quillet/QuilletEditor.h"

#include "foundation/DefinitionTables.h"
#include "gui/BackgroundSlider.h"
#include "gui/KestrinComboBox.h"
#include "gui/KestrinDrawableButton.h"
#include "gui/KestrinTextLabel.h"
#include "gui/SubMenuComboBox.h"
#include "library/CabListEntry.h"
#include "library/DefaultCabinetPicture.h"
#include "library/FilterThread.h"
#include "processor/KestrinProcess.h"
#include "quillet/QuilletPictures.h"

#include <algorithm>

namespace
{
constexpr int fadeMs = 200;

// The % operator keeps the sign of a negative index, hence the second step: -1 of 8 gives -1, then
// 7. The count must not be 0.
int wrapIndex (int index, int count) noexcept
{
    return ((index % count) + count) % count;
}

/** The next id of a box holding ids 1..8, wrapping at both ends. */
int steppedId (int id, int delta) noexcept
{
    // Ids start at 1 and wrapIndex() at 0, so the id is shifted down and up again: 8 stepped by 1
    // gives 1, and 1 stepped by -1 gives 8.
    return wrapIndex (id - 1 + delta, 8) + 1;
}

/** Shows a button "over" or, unless the pointer is on it, back to normal (a pressed button keeps its state). */
void showOver (juce::Button* button, bool over)
{
    if (over)
        button->setState (juce::Button::buttonOver);
    else if (button->getState() == juce::Button::buttonOver && ! button->isMouseOver (true))
        button->setState (juce::Button::buttonNormal);
}

/** A cabinet row's picture: the library's stand-in for a cabinet without pictures gives way to the
    view's own default front, the one the strip shows for that cabinet. */
juce::Image rowPicture (const CabListEntry& entry)
{
    if (entry.picture.isNull() || entry.picture == getDefaultCabinetPicture())
        return quilletPictures::get ("quillet_cab_front");

    return entry.picture;
}

void setHandCursor (juce::Component* c, bool hand)
{
    c->setMouseCursor (hand ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}
}

//==============================================================================
void QuilletEditor::fadeOutComponent (juce::Component* c)
{
    // Ends a running fade at its target first, so the new one does not start from a
    // half-transparent state. The animator fades a snapshot and hides the component at once;
    // isVisible() is false straight after this call, while the picture still fades.
    mAnimator.cancelAnimation (c, true);

    if (c->isShowing())
        mAnimator.fadeOut (c, fadeMs);

    c->setVisible (false);
}

void QuilletEditor::fadeInComponent (juce::Component* c)
{
    mAnimator.cancelAnimation (c, true);
    // A component already visible at full opacity is left alone by fadeIn(), so moving from one
    // list to another does not make the shared panels flicker.
    mAnimator.fadeIn (c, fadeMs);
}

// The counts must match the arrays filled elsewhere in the class, since copy_n reads exactly that
// many pointers. Mode 3, the cabinet info, has no group of its own and yields an empty vector.
std::vector<juce::Component*> QuilletEditor::flyCaseGroup (int s, int mode) const
{
    const auto group = [] (juce::Component* const* list, int count)
    {
        std::vector<juce::Component*> components ((size_t) count);
        std::copy_n (list, count, components.begin());
        return components;
    };

    switch (mode)
    {
        case 0: return group (mRackComponents[s], 19);
        case 1: return group (mRoomList[s], 13);
        case 2: return group (mCabList[s], 33);
        case 4: return group (mMicList[s], 13);
        default: return {};
    }
}

// Mode 0 is the rack, 1 the rooms, 2 the cabinets, 3 the cabinet info and 4 the microphones.
// Asking for the mode in force does nothing, so a caller that wants fresh rows has to fill them
// itself.
void QuilletEditor::setFlyCaseMode (int s, int m)
{
    if (mFlyCaseMode[s] == m)
        return;

    // Fades left over from a quick earlier change finish in all groups before new ones start.
    for (int mode : { 0, 1, 2, 4 })
        for (auto* c : flyCaseGroup (s, mode))
            mAnimator.cancelAnimation (c, true);

    // The link button is shared by both strips. Strip A alone hides and shows it, so opening a
    // list in strip B leaves it in place.
    for (auto* c : flyCaseGroup (s, mFlyCaseMode[s]))
        if (! (s == 1 && c == mLinkButton))
            fadeOutComponent (c);

    // Set before fillCabinetRows() runs below, which shows the info and favourite buttons just
    // when the mode is already 2.
    mFlyCaseMode[s] = m;
    const auto isList = m == 1 || m == 2 || m == 4;

    for (auto* panel : { mFlyCaseEmptyImage[s], mFlyCaseMaskImage[s] })
        isList ? fadeInComponent (panel) : fadeOutComponent (panel);

    m == 3 ? fadeInComponent (mFlyCaseInfosImage[s]) : fadeOutComponent (mFlyCaseInfosImage[s]);

    if (m != 0)
    {
        // In mode 3 this loop has nothing to go through; the info panel faded in above is all that
        // appears.
        for (auto* c : flyCaseGroup (s, m))
            fadeInComponent (c);

        // The fade shows every row component: the buttons of rows without an entry hide again.
        if (m == 2)
            fillCabinetRows (s);

        return;
    }

    // setEditorScale() hides the pan sliders when the output is mono. Bringing the rack back must
    // skip them or they would reappear.
    const auto mono = mProcessor->getTotalNumOutputChannels() == 1;

    for (auto* c : flyCaseGroup (s, 0))
    {
        if ((s == 1 && c == mLinkButton) || (mono && c == mPanSlider[s]))
            continue;

        // The rack returns at full opacity at once, rather than from transparent as
        // fadeInComponent() would bring it.
        c->setAlpha (1.0f);
        c->setVisible (true);
        mAnimator.animateComponent (c, c->getBounds(), 1.0f, fadeMs, false, 1.0, 1.0);
    }
}

//==============================================================================
void QuilletEditor::fillFlyCaseList (int s, int m)
{
    if (m == 1 || m == 4)
    {
        // The two boxes have different types, so both are cast to their common base for the
        // conditional.
        auto* box = m == 1 ? static_cast<juce::ComboBox*> (mReverbTypeBox[s]) : static_cast<juce::ComboBox*> (mMicBox[s]);
        const auto c = box->getSelectedId();

        for (int k = 0; k < 5; ++k)
        {
            // Row 2 is the centre and shows the current choice, whose index is its id less one.
            // With id 1 the rows take the indices 6, 7, 0, 1 and 2.
            const auto index = wrapIndex (c - 3 + k, 8);

            if (m == 1)
            {
                mFlycaseRoomLabel[s][k]->setText (roomNames[(size_t) index], juce::dontSendNotification);
                mFlycaseRoomImage[s][k]->setImage (mRoomImages[s][index]);
            }
            else
            {
                // Items are looked up by id, not by position, because getItemText() wants an index
                // and the ids are what the rows are counted in.
                mFlycaseMicLabel[s][k]->setText (box->getItemText (box->indexOfItemId (index + 1)), juce::dontSendNotification);
                // The type is limited to 0 to 3 before it selects a row picture.
                const auto type = juce::jlimit (0, 3, mProcessor->getMicRecord (s, index).type);
                mFlycaseMicImage[s][k]->setImage (mMicRowImages[type]);
            }
        }
    }
    else if (m == 2)
    {
        fillCabinetRows (s);
    }
    else if (m == 3)
    {
        showCabinetInfo (mProcessor->getInstanceCabEntry (s), s);
    }

    // Rows 1 and 3 step the list when clicked.
    juce::Component* const* lists[] = { mRoomList[s], mCabList[s], mMicList[s] };
    // Each list starts with runs of five components, one per row, so k % 5 is the row: k = 8 lies
    // in row 3. The last three components of each flyCaseGroup() are not rows and are left out of
    // these counts.
    const int counts[] = { 10, 30, 10 };

    for (int l = 0; l < 3; ++l)
        for (int k = 0; k < counts[l]; ++k)
        {
            auto* c = lists[l][k];
            const auto row = k % 5;
            // The listener comes off every row component first; rows 1 and 3 then get it back. The
            // registration stays the same however often the list is refilled.
            c->removeMouseListener (this);

            if (row == 1 || row == 3)
                c->addMouseListener (this, false);

            c->setMouseCursor (row == 1 || row == 3 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
        }
}

void QuilletEditor::fillCabinetRows (int s)
{
    // The entries below are used by reference straight from these lists, so no reference may be
    // kept beyond this function.
    auto lists = mProcessor->getFilterThread().getLockedLists();
    const auto n1 = lists.filteredEntries->size();
    // One index runs over both lists, search results first and favourites after them: with 10
    // results, index 12 is favourite 2. mCabIndex and the indices above and below count the same
    // way.
    const auto n = n1 + lists.filteredFavourites->size();
    const auto entryAt = [&] (int index) -> const CabListEntry&
    {
        return index < n1 ? lists.filteredEntries->getReference (index) : lists.filteredFavourites->getReference (index - n1);
    };

    const auto i = mCabIndex[s];

    for (int k = 0; k < 5; ++k)
    {
        // A negative i means that the strip's cabinet is not in the list. The centre row then
        // holds the message, and for five entries rows 0, 1, 3 and 4 show 3, 4, 0 and 1. With i =
        // 0 the five rows show 3, 4, 0, 1 and 2.
        const auto missingCentre = i < 0 && k == 2;
        // A single entry in force shows once, in the centre row.
        const auto shown = n > 0 && ! missingCentre && (n > 1 || i < 0 || k == 2);
        // Without the strip's cabinet in the list, the neighbours wrap around its ends.
        const auto index = n > 0 ? wrapIndex (i < 0 ? (k < 2 ? k - 2 : k - 3) : i - 2 + k, n) : -1;
        // Stands in for rows without an entry, so their labels are cleared. entryAt() is not
        // reached with index -1, because a shown row needs n above 0.
        const CabListEntry empty;
        const auto& entry = shown ? entryAt (index) : empty;

        mFlycaseCabLabel[s][k]->setText (missingCentre ? "The current cabinet does not appear in search results."
                                                                 : entry.name,
                                         juce::dontSendNotification);
        mFlycaseCabInstrumentLabel[s][k]->setText (shown ? (entry.type == 0 ? "Guitar" : "Bass") : juce::String(),
                                                   juce::dontSendNotification);
        mFlycaseCabTypeLabel[s][k]->setText (shown ? entry.sizeText : juce::String(), juce::dontSendNotification);
        mFlycaseCabImage[s][k]->setImage (shown ? rowPicture (entry) : juce::Image());
        mFlycaseFavButton[s][k]->setToggleState (shown && entry.favourite, juce::dontSendNotification);
        // When the rows are filled before the list opens, the buttons stay hidden here;
        // setFlyCaseMode() calls this function again once the mode is 2.
        mFlycaseInfoButton[s][k]->setVisible (shown && mFlyCaseMode[s] == 2);
        mFlycaseFavButton[s][k]->setVisible (shown && mFlyCaseMode[s] == 2);

        // Remembered for the info buttons of the rows above and below the centre. Both become -1
        // when the list is empty.
        if (k == 1)
            mCabIndexAbove[s] = index;
        else if (k == 3)
            mCabIndexBelow[s] = index;
    }

    // An empty list leaves the centre row blank instead of showing the message set in the loop.
    if (n == 0)
        mFlycaseCabLabel[s][2]->setText ({}, juce::dontSendNotification);
}

void QuilletEditor::showCabinetInfo (const CabListEntry& entry, int s)
{
    mInfoTitleLabel[s]->setText (entry.name, juce::dontSendNotification);
    mInfoStudioLabel[s]->setText (entry.studio.isNotEmpty() ? "by " + entry.studio : juce::String(), juce::dontSendNotification);
    // The false argument keeps the text editor from sending a change message.
    mInfoDescription[s]->setText (entry.description, false);
}

//==============================================================================
bool QuilletEditor::flyCaseButtonClicked (juce::Button* button)
{
    for (int s = 0; s < 2; ++s)
    {
        if (button == mChangeRoomButton[s])
        {
            // The rows are filled first, so the list fades in with its current content.
            fillFlyCaseList (s, 1);
            setFlyCaseMode (s, 1);
            return true;
        }

        if (button == mCloseRackButton[s] || button == mInfoBackButton[s])
        {
            // Closing goes back to the rack, while the info panel's back button returns to the
            // cabinet list it was opened from.
            setFlyCaseMode (s, button == mCloseRackButton[s] ? 0 : 2);
            return true;
        }

        for (int k = 1; k <= 3; ++k)
            if (button == mFlycaseInfoButton[s][k])
            {
                // Rows 1, 2 and 3 map to the entry above, the strip's own and the one below, as
                // the last fillCabinetRows() left them.
                const int indices[] = { mCabIndexAbove[s], mCabIndex[s], mCabIndexBelow[s] };
                showCabinetInfo (combinedCabinetEntry (indices[k - 1]), s);
                setFlyCaseMode (s, 3);
                return true;
            }

        for (int a = 0; a < 6; ++a)
            if (button == mArrowButtons[s][a])
            {
                stepArrow (s, a);
                return true;
            }

        if (button == mFlyCaseUpButton[s] || button == mFlyCaseDownButton[s])
        {
            const auto down = button == mFlyCaseDownButton[s] ? 1 : 0;
            const auto mode = mFlyCaseMode[s];

            // The first arrow of the open list's pair is 0, 2 or 4, and down adds one: down in the
            // microphone list is arrow 5. In the rack or the info panel the click is taken but
            // steps nothing.
            if (mode == 1 || mode == 2 || mode == 4)
                stepArrow (s, (mode == 1 ? 0 : mode == 2 ? 2 : 4) + down);

            return true;
        }
    }

    return false;
}

// Arrows come in pairs: 0 and 1 for the room, 2 and 3 for the cabinet, 4 and 5 for the microphone.
// The even one steps back, the odd one forward.
void QuilletEditor::stepArrow (int s, int arrow)
{
    const auto delta = arrow % 2 == 0 ? -1 : 1;

    if (arrow < 2)
    {
        auto* box = mReverbTypeBox[s];

        // A box that is disabled or hidden takes no step, whether the request came from an arrow,
        // a row or the wheel.
        if (! box->isEnabled() || ! box->isVisible())
            return;

        const auto id = steppedId (box->getSelectedId(), delta);
        // The new id is in the box at once; just the notification to its listeners comes later. A
        // further step can therefore start from the right id.
        box->setSelectedId (id, juce::sendNotificationAsync);
        scrollRoomList (s, -delta);

        // On a linked pair strip B takes over strip A's id, not a step of its own, so both end up
        // on the same room.
        if (s == 0 && mProcessor->isPairLinked (0))
        {
            mReverbTypeBox[1]->setSelectedId (id, juce::sendNotificationAsync);
            scrollRoomList (1, -delta);
        }

        return;
    }

    if (arrow < 4)
    {
        // Box ids are one above the list index: from index 4, a step forward selects id 6, which
        // is index 5.
        mCabBox[s]->setSelectedId (mCabIndex[s] + 1 + delta, juce::sendNotificationAsync);
        return;
    }

    auto* box = mMicBox[s];

    if (box->isEnabled() && box->isVisible() && box->getNumItems() > 0)
        box->setSelectedId (steppedId (box->getSelectedId(), delta), juce::sendNotificationAsync);
}

//==============================================================================
int QuilletEditor::stripOfEvent (const juce::MouseEvent& e, const juce::Component* source) const
{
    // The strips meet where strip B's room picture starts, also while the linked view shows strip A alone.
    const auto middle = mRoomPicture[1][0]->getX();
    // Children of strip B's panels count as strip B whatever their position. Otherwise the answer
    // is strip A when both the pointer and the left edge of the source lie left of the middle.
    const auto inStripB = mFlyCaseEmptyImage[1]->isParentOf (source) || mFlyCaseInfosImage[1]->isParentOf (source);
    return getLocalPoint (nullptr, e.getScreenPosition()).x < middle && getLocalPoint (source, juce::Point<int>()).x < middle && ! inStripB ? 0 : 1;
}

// The info and favourite buttons are not part of the search and give -1, so a click on them does
// not also step the list.
int QuilletEditor::listRowOf (int s, const juce::Component* c) const
{
    for (int k = 0; k < 5; ++k)
        for (const juce::Component* row : { (const juce::Component*) mFlycaseRoomImage[s][k], (const juce::Component*) mFlycaseRoomLabel[s][k],
                                            (const juce::Component*) mFlycaseMicImage[s][k], (const juce::Component*) mFlycaseMicLabel[s][k],
                                            (const juce::Component*) mFlycaseCabImage[s][k], (const juce::Component*) mFlycaseCabLabel[s][k],
                                            (const juce::Component*) mFlycaseCabInstrumentLabel[s][k],
                                            (const juce::Component*) mFlycaseCabTypeLabel[s][k] })
            if (c == row)
                return k;

    return -1;
}

void QuilletEditor::updateCabinetHitArea (int s, juce::Point<int> pointer, bool overZone)
{
    // A new hit area waits while it would pull the hover away from a resting pointer. It takes
    // effect when it encloses the old area, when the pointer is inside it, or when the pointer is
    // off the cabinet zone.
    if (mCabHitAreaPending[s]
        && (mCabPendingHitArea[s].contains (mCabHitArea[s]) || mCabPendingHitArea[s].contains (pointer) || ! overZone))
    {
        mCabHitArea[s] = mCabPendingHitArea[s];
        mCabHitAreaPending[s] = false;
    }
}

void QuilletEditor::mouseMove (const juce::MouseEvent& e)
{
    const auto pointer = getLocalPoint (nullptr, e.getScreenPosition());

    // The hit areas are settled before updateHover(), which tests the pointer against them.
    for (int s = 0; s < 2; ++s)
        updateCabinetHitArea (s, pointer, e.eventComponent == mCabZoneButton[s]);

    updateHover (e.eventComponent, pointer);
}

void QuilletEditor::mouseExit (const juce::MouseEvent& e)
{
    const auto pointer = getLocalPoint (nullptr, e.getScreenPosition());

    // Leaving the zone passes false, so a waiting hit area takes effect now in any case.
    for (int s = 0; s < 2; ++s)
        if (e.eventComponent == mCabZoneButton[s])
            updateCabinetHitArea (s, pointer, false);

    // The component the pointer went to may not report its moves here: its hover state shows now.
    updateHover (e.source.getComponentUnderMouse(), pointer);
}

void QuilletEditor::updateHover (const juce::Component* under, juce::Point<int> pointer)
{
    const auto showArrowPair = [this] (int s, int first, bool over)
    {
        showOver (mArrowButtons[s][first], over);
        showOver (mArrowButtons[s][first + 1], over);
    };

    // The microphone arrows lie inside the cabinet zone's rectangle. Over one of them the cabinet
    // arrows go back to normal and everything else keeps its state, so the arrow under the pointer
    // does not vanish.
    for (int s = 0; s < 2; ++s)
        if (under != nullptr && (under == mArrowButtons[s][4] || under == mArrowButtons[s][5]))
        {
            showArrowPair (s, 2, false);
            return;
        }

    for (int s = 0; s < 2; ++s)
    {
        const auto overMic = under != nullptr && under == mMicZoneButton[s];
        setHandCursor (mMicZoneButton[s], overMic);
        showArrowPair (s, 4, overMic);
        fadeHoverLabel (1, s, overMic);

        // The zone button is a plain rectangle; the hover also needs the pointer inside the hit
        // area, which is in the view's coordinates like the pointer.
        const auto overCabinet = under != nullptr && under == mCabZoneButton[s] && mCabHitArea[s].contains (pointer);
        setHandCursor (mCabZoneButton[s], overCabinet);
        showArrowPair (s, 2, overCabinet);
        fadeHoverLabel (0, s, overCabinet);

        const auto overRoom = under != nullptr && (under == mChangeRoomButton[s] || mChangeRoomButton[s]->isParentOf (under));
        setHandCursor (mChangeRoomButton[s], overRoom);
        showArrowPair (s, 0, overRoom);

        const auto row = under != nullptr ? listRowOf (s, under) : -1;
        showOver (mFlyCaseUpButton[s], row == 1);
        showOver (mFlyCaseDownButton[s], row == 3);
    }
}

void QuilletEditor::fadeHoverLabel (int kind, int s, bool show)
{
    auto* label = kind == 0 ? mCabHoverLabel[s] : mMicHoverLabel[s];

    // Moves arrive continuously, so a fade starts just when the label is not yet in the wanted
    // state and no such fade is marked as running. The flags follow the animator, and stay false
    // if it had nothing to animate.
    if (show && ! label->isVisible() && ! mHoverFadingIn[kind][s])
    {
        fadeInComponent (label);
        mHoverFadingIn[kind][s] = mAnimator.isAnimating (label);
        mHoverFadingOut[kind][s] = false;
    }
    else if (! show && label->isVisible() && ! mHoverFadingOut[kind][s])
    {
        fadeOutComponent (label);
        mHoverFadingOut[kind][s] = mAnimator.isAnimating (label);
        mHoverFadingIn[kind][s] = false;
    }
}

void QuilletEditor::mouseUp (const juce::MouseEvent& e)
{
    auto* source = e.eventComponent;
    const auto s = stripOfEvent (e, source);
    // A waiting hit area is settled before the click is tested against it.
    updateCabinetHitArea (s, getLocalPoint (nullptr, e.getScreenPosition()), source == mCabZoneButton[s]);
    const auto mode = mFlyCaseMode[s];
    auto newMode = 0;

    // A click inside the fly case, on the room button or handed on from a child leaves the mode as
    // it is. What none of the branches claims falls through with 0 and returns the strip to its
    // rack.
    if (source == mFlyCaseMaskImage[s] || source == mChangeRoomButton[s] || source == mFlyCaseEmptyImage[s]
        || mFlyCaseEmptyImage[s]->isParentOf (source) || source != e.originalComponent)
    {
        newMode = mode;
    }
    else if (source == mMicZoneButton[s])
    {
        // Filled even when this list is already open, since setFlyCaseMode() returns early for an
        // unchanged mode.
        fillFlyCaseList (s, 4);
        newMode = 4;
    }
    else if (source == mCabZoneButton[s])
    {
        // The event position counts from the zone button; adding the button's own position brings
        // it into the view's coordinates, in which the hit area is kept.
        const auto point = source->getPosition() + e.getPosition();

        if (mCabHitArea[s].contains (point))
        {
            fillFlyCaseList (s, 2);
            newMode = 2;
        }
    }
    else if ((mode == 4 && (source == mArrowButtons[s][4] || source == mArrowButtons[s][5]))
             || (mode == 2 && (source == mArrowButtons[s][2] || source == mArrowButtons[s][3])))
    {
        newMode = mode;
    }

    setFlyCaseMode (s, newMode);

    // Rows 1 and 3 act as the fly case's up and down buttons.
    const auto row = listRowOf (s, source);

    // The click goes through the button, so flyCaseButtonClicked() chooses the arrow for the open
    // list.
    if (row == 1)
        mFlyCaseUpButton[s]->triggerClick();
    else if (row == 3)
        mFlyCaseDownButton[s]->triggerClick();
}

void QuilletEditor::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    auto* source = e.originalComponent;

    // Only the event handed up from a child; a horizontal swipe steps nothing.
    if (e.eventComponent != this || source == this || wheel.deltaY == 0.0f)
        return;

    const auto s = stripOfEvent (e, source);
    updateCabinetHitArea (s, getLocalPoint (nullptr, e.getScreenPosition()), source == mCabZoneButton[s]);
    auto pair = -1;

    if (source == mFlyCaseEmptyImage[s] || mFlyCaseEmptyImage[s]->isParentOf (source))
    {
        const auto mode = mFlyCaseMode[s];
        // The info panel scrolls through the cabinets as the cabinet list does. In rack mode the
        // pair stays -1 and the wheel is ignored.
        pair = mode == 1 ? 0 : (mode == 2 || mode == 3) ? 2 : mode == 4 ? 4 : -1;
    }
    else if (source == mCabZoneButton[s])
    {
        if (mCabHitArea[s].contains (e.getEventRelativeTo (this).getPosition()))
            pair = 2;
    }
    else if (source == mMicZoneButton[s])
    {
        pair = 4;
    }
    else if (source == mChangeRoomButton[s])
    {
        pair = 0;
    }

    // Wheel up presses the first arrow of the pair, wheel down the second: pair 2 with a negative
    // deltaY clicks arrow 3. The size of the movement does not matter; one event is one step.
    if (pair >= 0)
        mArrowButtons[s][pair + (wheel.deltaY > 0.0f ? 0 : 1)]->triggerClick();
}
