#pragma once

#include "gui/MarbelleDialogWindow.h"

/** The warning before a preset is converted to the Quillet mode: "Cancel" 0, "OK" (or Return)
    1, or 2 when "Don't Show again" is ticked. */
class ConvertQuilletWindow : public MarbelleDialogWindow
{
public:
    ConvertQuilletWindow();
    ~ConvertQuilletWindow() override;

    void buttonClicked (juce::Button*) override;

private:
    std::unique_ptr<juce::Label> mTitleLabel, mTextLabel;
    std::unique_ptr<juce::TextButton> mOkButton, mCancelButton;
    std::unique_ptr<juce::ToggleButton> mDontShowAgainToggle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConvertQuilletWindow)
};
