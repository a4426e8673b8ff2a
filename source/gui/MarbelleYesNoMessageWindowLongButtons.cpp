/*
 * Builds a question dialog with wide buttons on MarbelleMessageWindow, which receives the title,
 * so only the message and the two answers are added here. buttonClicked() ends the modal state for
 * its own two buttons and leaves other senders to the base class.
 */
#include "gui/MarbelleYesNoMessageWindowLongButtons.h"

MarbelleYesNoMessageWindowLongButtons::MarbelleYesNoMessageWindowLongButtons (const juce::String& name,
                                                                              const juce::String& title,
                                                                              const juce::String& message,
                                                                              juce::String leftText, juce::String rightText)
    : MarbelleMessageWindow (name, title)
{
    addBodyLabel (mQuestionLabel, "Label", message, mTextFont, juce::Justification::centred, { 30, 48, 550, 160 });
    addBodyButton (mLeftButton, leftText, { 100, 270, 180, 24 }, false);
    // Starting at width - 280 with 180 pixels ends the button 100 pixels before width, mirroring
    // the left button's margin of 100.
    addBodyButton (mRightButton, rightText, { width - 280, 270, 180, 24 }, false);
}

MarbelleYesNoMessageWindowLongButtons::~MarbelleYesNoMessageWindowLongButtons() = default;

void MarbelleYesNoMessageWindowLongButtons::buttonClicked (juce::Button* button)
{
    if (button != nullptr && button == mLeftButton.get())
        exitModalState (0);
    else if (button != nullptr && button == mRightButton.get())
        exitModalState (1);
    else
        MarbelleMessageWindow::buttonClicked (button);
}
