#pragma once

#include "gui/MarbelleDialogWindow.h"

/** The version and the notice of the plug-in format the module runs as. "OK" (or Return) gives 0. */
class AboutWindow : public MarbelleDialogWindow
{
public:
    /** For the wrapper type the module was loaded as. */
    AboutWindow();
    /** For a wrapper type (juce::AudioProcessor::WrapperType). */
    explicit AboutWindow (int wrapperType);
    ~AboutWindow() override;

    /** The text shown for a wrapper type. */
    static juce::String aboutText (int wrapperType);

    void buttonClicked (juce::Button*) override;

private:
    std::unique_ptr<juce::Label> mTitleLabel, mTextLabel;
    std::unique_ptr<juce::TextButton> mOkButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutWindow)
};
