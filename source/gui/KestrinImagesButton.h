#pragma once

#include "gui/KestrinEditorComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A selector button with any number of states, each with its normal, over and down
    pictures; every click moves to the next state (in a custom order when one is set).
    Its value is the state index. */
class KestrinImagesButton : public juce::ImageButton,
                            public KestrinEditorComponent
{
public:
    struct StateImages
    {
        juce::Image normal, over, down;
    };

    KestrinImagesButton();
    ~KestrinImagesButton() override;

    void setNumberOfStates (int numStates);
    int getNumberOfStates() const noexcept { return mNumStates; }

    /** Replaces the pictures of an existing state, or appends an entry for a state at or past
        the end; a negative state stores nothing. The current state shows its new pictures. */
    void setStateImages (int state, juce::Image normal, juce::Image over, juce::Image down);
    void setStateOrder (const juce::Array<int>& order);

    /** The picture for the mouse state of the current state; null when that state has none. */
    juce::Image getCurrentImage() const;

    double getValue() const override;
    void setValue (double value, juce::NotificationType notification) override;

protected:
    void clicked() override;

private:
    void showState (int state);

    juce::Array<StateImages> mStateImages;
    juce::Array<int> mStateOrder;
    int mCurrentState = 0;
    int mNumStates = 3;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestrinImagesButton)
};
