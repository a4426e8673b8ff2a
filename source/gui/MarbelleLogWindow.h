#pragma once

#include "gui/MarbelleDialogWindow.h"

/** A title, a scrollable multi-line text (edits change only the display) and one button (0). */
class MarbelleLogWindow : public MarbelleDialogWindow
{
public:
    MarbelleLogWindow (const juce::String& name, const juce::String& title, const juce::String& text, juce::String buttonText);
    ~MarbelleLogWindow() override;

    void buttonClicked (juce::Button*) override;

private:
    std::unique_ptr<juce::Label> mTitleLabel;
    std::unique_ptr<juce::TextEditor> mTextEditor;
    std::unique_ptr<juce::TextButton> mButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarbelleLogWindow)
};
