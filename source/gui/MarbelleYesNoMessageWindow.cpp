/*
 * Builds a two-button question dialog on MarbelleDialogWindow and turns a click into its modal
 * result. The constructor places title, message and buttons at fixed coordinates; buttonClicked()
 * compares the sender with the two owned buttons and passes other senders, null included, to the
 * base class.
 */
#include "gui/MarbelleYesNoMessageWindow.h"

MarbelleYesNoMessageWindow::MarbelleYesNoMessageWindow (const juce::String& name, const juce::String& title,
                                                        const juce::String& message, juce::String leftText,
                                                        juce::String rightText)
    : MarbelleDialogWindow (name)
{
    hideSocialLinks();
    addBodyLabel (mTitleLabel, "Title", title, mTitleFont, juce::Justification::centred, { 0, 23, 610, 23 });
    addBodyLabel (mMessageLabel, "Label", message, mTextFont, juce::Justification::centred, { 30, 48, 550, 160 });
    addBodyButton (mLeftButton, leftText, { 130, 270, 100, 24 }, false);
    addBodyButton (mRightButton, rightText, { 380, 270, 100, 24 }, false);
}

MarbelleYesNoMessageWindow::~MarbelleYesNoMessageWindow() = default;

void MarbelleYesNoMessageWindow::buttonClicked (juce::Button* button)
{
    // The null test keeps a null sender from matching a button pointer that is itself empty.
    if (button != nullptr && button == mLeftButton.get())
        exitModalState (0);
    else if (button != nullptr && button == mRightButton.get())
        exitModalState (1);
    else
        MarbelleDialogWindow::buttonClicked (button);
}
