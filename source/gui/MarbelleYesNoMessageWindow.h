#pragma once

#include "gui/MarbelleDialogWindow.h"

/** A title, a message and two buttons: the left one ends the modal state with 0, the right one with 1. */
class MarbelleYesNoMessageWindow : public MarbelleDialogWindow
{
public:
    MarbelleYesNoMessageWindow (const juce::String& name, const juce::String& title, const juce::String& message,
                                juce::String leftText, juce::String rightText);
    ~MarbelleYesNoMessageWindow() override;

    void buttonClicked (juce::Button*) override;

private:
    std::unique_ptr<juce::Label> mTitleLabel, mMessageLabel;
    std::unique_ptr<juce::TextButton> mLeftButton, mRightButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarbelleYesNoMessageWindow)
};
