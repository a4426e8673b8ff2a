#pragma once

#include "gui/MarbelleDialogWindow.h"

/** A title, a message and one button; the button ends the modal state with 0. */
class MarbelleMessageWindow : public MarbelleDialogWindow
{
public:
    MarbelleMessageWindow (const juce::String& name, const juce::String& title, const juce::String& message,
                           juce::String buttonText, juce::Justification messageJustification);
    /** No message and no button yet: the caller completes it with setMessage and addButton. */
    MarbelleMessageWindow (const juce::String& name, const juce::String& title);
    ~MarbelleMessageWindow() override;

    void setMessage (juce::String text);
    /** The one button, with the Return key as its shortcut. */
    void addButton (juce::String text);

    void buttonClicked (juce::Button*) override;

protected:
    std::unique_ptr<juce::Label> mTitleLabel, mMessageLabel;
    std::unique_ptr<juce::TextButton> mButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarbelleMessageWindow)
};
