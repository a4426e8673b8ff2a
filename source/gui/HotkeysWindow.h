#pragma once

#include "gui/MarbelleDialogWindow.h"

/** The keyboard and mouse shortcuts. "OK" (or Return) gives 0. */
class HotkeysWindow : public MarbelleDialogWindow
{
public:
    HotkeysWindow();
    ~HotkeysWindow() override;

    void buttonClicked (juce::Button*) override;

private:
    std::unique_ptr<juce::Label> mTitleLabel, mTextLabel;
    std::unique_ptr<juce::TextButton> mOkButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HotkeysWindow)
};
