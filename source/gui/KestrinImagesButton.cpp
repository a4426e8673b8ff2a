/*
 * Cycles a button through numbered states, each with its own three pictures. mCurrentState holds
 * the index, and showState() hands that state's pictures to the framework's ImageButton. A custom
 * order, when set, decides both the successor on a click and which values are accepted.
 */
#include "gui/KestrinImagesButton.h"

KestrinImagesButton::KestrinImagesButton() : juce::ImageButton (juce::String())
{
    setNumberOfStates (3);
    setValue (0.0, juce::dontSendNotification);
}

KestrinImagesButton::~KestrinImagesButton() = default;

void KestrinImagesButton::setNumberOfStates (int numStates)
{
    // Discards all stored pictures, so this must come before setStateImages(); the current state
    // is kept.
    mNumStates = numStates;
    mStateImages.clearQuick();

    for (int i = 0; i < numStates; ++i)
        mStateImages.add ({});
}

void KestrinImagesButton::setStateImages (int state, juce::Image normal, juce::Image over, juce::Image down)
{
    if (state < 0)
        return;

    const StateImages images { normal, over, down };

    if (state < mStateImages.size())
        mStateImages.set (state, images);
    else
        mStateImages.add (images);

    if (state == mCurrentState)
        showState (mCurrentState);
}

void KestrinImagesButton::setStateOrder (const juce::Array<int>& order)
{
    mStateOrder = order;
}

juce::Image KestrinImagesButton::getCurrentImage() const
{
    if (! juce::isPositiveAndBelow (mCurrentState, mStateImages.size()))
        return {};

    const auto& images = mStateImages.getReference (mCurrentState);

    // A toggled button counts as pressed, as in ImageButton's own choice of picture.
    if (isDown() || getToggleState())
        return images.down;

    return isOver() ? images.over : images.normal;
}

double KestrinImagesButton::getValue() const
{
    return (double) mCurrentState;
}

void KestrinImagesButton::setValue (double value, juce::NotificationType notification)
{
    const auto state = (int) value;

    // The fraction is cut off, so 1.9 means state 1; a state outside the order becomes the order's
    // first entry.
    if (mStateOrder.isEmpty() || mStateOrder.contains (state))
        mCurrentState = state;
    else
        mCurrentState = mStateOrder.getFirst();

    if (notification == juce::dontSendNotification)
        showState (mCurrentState);
    else
        triggerClick();
}

void KestrinImagesButton::clicked()
{
    if (mStateOrder.isEmpty())
    {
        // With 3 states, state 2 would reach 3 and wraps to 0.
        mCurrentState = mCurrentState + 1 >= mNumStates ? 0 : mCurrentState + 1;
    }
    else
    {
        // With the order 2, 0, 1, state 2 leads to 0 and state 1 back to 2. A state outside the
        // order has position -1 and also goes to the first entry.
        const auto position = mStateOrder.indexOf (mCurrentState);
        mCurrentState = position >= 0 && position + 1 < mStateOrder.size() ? mStateOrder[position + 1]
                                                                            : mStateOrder.getFirst();
    }

    showState (mCurrentState);
}

void KestrinImagesButton::showState (int state)
{
    const auto images = juce::isPositiveAndBelow (state, mStateImages.size()) ? mStateImages.getReference (state)
                                                                            : StateImages {};
    const auto clear = juce::Colours::transparentBlack;

    // The button keeps its size and the pictures scale to it in proportion. The final 0 makes the
    // whole rectangle clickable, transparent parts included.
    juce::ImageButton::setImages (false, true, true,
                                  images.normal, 1.0f, clear,
                                  images.over, 1.0f, clear,
                                  images.down, 1.0f, clear,
                                  0.0f);
}
