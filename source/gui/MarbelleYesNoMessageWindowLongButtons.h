/*
 * Declares a question dialog that hands its title to MarbelleMessageWindow and adds the message
 * label, two answer buttons and the click handling for them.
 */
#pragma once

#include "gui/MarbelleMessageWindow.h"

/** The yes/no dialog with 180-pixel buttons for longer answers: left 0, right 1. */
class MarbelleYesNoMessageWindowLongButtons : public MarbelleMessageWindow
{
public:
    MarbelleYesNoMessageWindowLongButtons (const juce::String& name, const juce::String& title, const juce::String& message,
                                           juce::String leftText, juce::String rightText);
    ~MarbelleYesNoMessageWindowLongButtons() override;

    void buttonClicked (juce::Button*) override;

private:
    std::unique_ptr<juce::Label> mQuestionLabel;
    /* buttonClicked() identifies the sender by comparing it with these pointers. */
    std::unique_ptr<juce::TextButton> mLeftButton, mRightButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarbelleYesNoMessageWindowLongButtons)
};
