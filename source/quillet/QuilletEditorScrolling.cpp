// The Quillet fly case's one-row scrolls of the room, cabinet and microphone lists, and the
// cross-fade of a strip's room picture. Everything runs on the view's animator.
#include "quillet/QuilletEditor.h"

#include "gui/KestrinDrawableButton.h"
#include "library/FilterThread.h"
#include "processor/KestrinProcess.h"

#include <algorithm>

namespace
{
constexpr int scrollMs = 750;
constexpr int crossFadeMs = 200;
constexpr int rowStep = 250;

// Turns five pointers of one component type into plain Component pointers, so rows of pictures,
// labels and buttons fit one container. The result is a copy and keeps its order when the member
// arrays are rotated later.
template <typename ComponentType>
std::array<juce::Component*, 5> asRow (ComponentType* const (&rows)[5])
{
    return { rows[0], rows[1], rows[2], rows[3], rows[4] };
}

/** Direction +1: the last row comes to the top; -1: the first row goes to the bottom. */
template <typename ComponentType>
void rotateRow (ComponentType* (&rows)[5], int direction)
{
    // With rows a b c d e, direction +1 makes e the new start and gives e a b c d, while -1 gives
    // b c d e a.
    std::rotate (std::begin (rows), std::begin (rows) + (direction > 0 ? 4 : 1), std::end (rows));
}
}

//==============================================================================
void QuilletEditor::scrollRoomList (int s, int direction)
{
    scrollList (s, 1, direction);
}

void QuilletEditor::scrollCabinetList (int s, int direction)
{
    auto lists = mProcessor->getFilterThread().getLockedLists();

    // With neither a filtered entry nor a favourite there is nothing to bring in, so no row moves.
    if (lists.filteredEntries->size() + lists.filteredFavourites->size() > 0)
        scrollList (s, 2, direction);
}

void QuilletEditor::scrollMicList (int s, int direction)
{
    scrollList (s, 4, direction);
}

void QuilletEditor::scrollList (int s, int mode, int direction)
{
    // A scroll counts only while the strip's fly case shows this very list.
    if (mFlyCaseMode[s] != mode)
        return;

    // Passing true puts each component at its animation's target first. A second click during a
    // scroll therefore measures its step from resting places, not from a position halfway.
    for (auto* c : flyCaseGroup (s, mode))
        mAnimator.cancelAnimation (c, true);

    // The step carries the sign of the direction: at a scale of 0.5, +1 moves the rows 125 pixels
    // down and -1 moves them 125 pixels up.
    const auto step = juce::roundToInt ((float) direction * (float) rowStep * mfScale);
    // Scrolling down, row 4 leaves and row 3 fades out while it takes the last place; rows 0 to 2
    // end at full opacity in places 1 to 3. Scrolling up mirrors this.
    const auto leaving = direction > 0 ? 4 : 0;
    const auto fading = direction > 0 ? 3 : 1;

    for (const auto& row : listRows (s, mode))
        for (int k = 0; k < 5; ++k)
        {
            auto* c = row[(size_t) k];

            if (k == leaving)
            {
                // Into the place the list's far end frees, four steps away.
                c->setVisible (false);
                c->setTopLeftPosition (c->getPosition().translated (0, -4 * step));
            }
            else
            {
                mAnimator.animateComponent (c, c->getBounds().translated (0, step), k == fading ? 0.0f : 1.0f, scrollMs, false,
                                            0.0, 0.0);
            }
        }

    // The arrays turn only after the loop above has used the old indices. From here index 0 is the
    // top place again, which the fill that follows depends on.
    rotateListRows (s, mode, direction);
    mScrolledList[s] = mode;
    fillFlyCaseList (s, mode);
}

std::vector<std::array<juce::Component*, 5>> QuilletEditor::listRows (int s, int mode) const
{
    if (mode == 1)
        return { asRow (mFlycaseRoomImage[s]), asRow (mFlycaseRoomLabel[s]) };

    if (mode == 4)
        return { asRow (mFlycaseMicImage[s]), asRow (mFlycaseMicLabel[s]) };

    // Any mode other than 1 and 4 yields the cabinet rows. The arrays named here and in
    // rotateListRows must stay the same, or parts of one entry would drift apart.
    return { asRow (mFlycaseCabImage[s]), asRow (mFlycaseCabLabel[s]), asRow (mFlycaseCabInstrumentLabel[s]),
             asRow (mFlycaseCabTypeLabel[s]), asRow (mFlycaseInfoButton[s]), asRow (mFlycaseFavButton[s]) };
}

void QuilletEditor::rotateListRows (int s, int mode, int direction)
{
    if (mode == 1)
    {
        rotateRow (mFlycaseRoomImage[s], direction);
        rotateRow (mFlycaseRoomLabel[s], direction);
    }
    else if (mode == 4)
    {
        rotateRow (mFlycaseMicImage[s], direction);
        rotateRow (mFlycaseMicLabel[s], direction);
    }
    else
    {
        rotateRow (mFlycaseCabImage[s], direction);
        rotateRow (mFlycaseCabLabel[s], direction);
        rotateRow (mFlycaseCabInstrumentLabel[s], direction);
        rotateRow (mFlycaseCabTypeLabel[s], direction);
        rotateRow (mFlycaseInfoButton[s], direction);
        rotateRow (mFlycaseFavButton[s], direction);
    }

    // The flat lists hold copies of the row pointers, so they are stale after a rotation until
    // rebuilt.
    assembleFlyCaseLists (s);
}

void QuilletEditor::assembleFlyCaseLists (int s)
{
    for (int mode : { 1, 2, 4 })
    {
        // Each flat list needs room for five pointers per kind of row plus three buttons: 13 for
        // rooms and microphones, 33 for cabinets.
        auto* list = mode == 1 ? mRoomList[s] : mode == 2 ? mCabList[s] : mMicList[s];
        auto kind = 0;

        for (const auto& row : listRows (s, mode))
            std::copy (row.begin(), row.end(), list + 5 * kind++);

        list[5 * kind] = mCloseRackButton[s];
        list[5 * kind + 1] = mFlyCaseUpButton[s];
        list[5 * kind + 2] = mFlyCaseDownButton[s];
    }
}

// The animator reports starts as well as ends and does not say whose, so both strips are checked
// and state is cleared only where nothing moves any more.
void QuilletEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    for (int s = 0; s < 2; ++s)
    {
        juce::Label* const labels[2] = { mCabHoverLabel[s], mMicHoverLabel[s] };

        for (int kind = 0; kind < 2; ++kind)
            if ((mHoverFadingIn[kind][s] || mHoverFadingOut[kind][s]) && ! mAnimator.isAnimating (labels[kind]))
                mHoverFadingIn[kind][s] = mHoverFadingOut[kind][s] = false;

        // A finished scroll puts its rows back on their layout places: a rounded step never drifts.
        if (mScrolledList[s] != 0)
        {
            const auto group = flyCaseGroup (s, mScrolledList[s]);

            // One component still moving postpones the whole group to a later callback.
            if (std::none_of (group.begin(), group.end(), [this] (juce::Component* c) { return mAnimator.isAnimating (c); }))
            {
                placeBrowserRows (s, mScrolledList[s]);
                mScrolledList[s] = 0;
            }
        }
    }
}

//==============================================================================
void QuilletEditor::crossFadeRoomBackground (int s)
{
    if (mfScale == 0.0f)
        return;

    auto* front = mRoomPicture[s][mFrontRoomPicture[s]];
    auto* back = mRoomPicture[s][1 - mFrontRoomPicture[s]];

    // Images compare by their shared pixel data, not by content, so this is a cheap test.
    if (back->getImage() != mCurrentRoomImage[s])
    {
        back->setImage (mCurrentRoomImage[s]);
        back->repaint();
    }

    // Passing false leaves both pictures at the opacity they have reached, so a fade that
    // interrupts another continues without a jump.
    mAnimator.cancelAnimation (front, false);
    mAnimator.cancelAnimation (back, false);
    mAnimator.animateComponent (front, front->getBounds(), 0.0f, crossFadeMs, false, 1.0, 1.0);
    mAnimator.animateComponent (back, back->getBounds(), 1.0f, crossFadeMs, false, 1.0, 1.0);
    // The roles swap as the fade starts, not when it ends, so a further call within the 200 ms
    // already treats the rising picture as the front one.
    mFrontRoomPicture[s] = 1 - mFrontRoomPicture[s];
}
