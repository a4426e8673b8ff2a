/*
 * Asks for consent to a preset conversion and reports the answer as the modal result. The
 * constructor builds the texts, two buttons and a toggle; buttonClicked reads the toggle at the
 * moment OK is pressed and folds it into the result, so the caller needs no further access to the
 * window.
 */
#include "gui/ConvertQuilletWindow.h"

namespace
{
const char* const conversionText
    = "The conversion from the Simulation mode to the Quillet mode is likely to change the sound of your preset.\n"
      "Some parameters will be overriden, and if you are using a User file, it will be replaced by a Marbelle Virtual "
      "Cabinet. You will be able to revert back to the Simulation mode, but the overriden parameters will be lost.\n"
      "Do you want to continue?";
}

ConvertQuilletWindow::ConvertQuilletWindow()
    : MarbelleDialogWindow ("Preset conversion")
{
    addBodyLabel (mTitleLabel, "Title", "Preset conversion", mTitleFont, juce::Justification::centred, { 0, 23, 610, 23 });
    addBodyLabel (mTextLabel, "About Label", conversionText, mTextFont, juce::Justification::topLeft, { 70, 70, 470, 180 });
    addBodyButton (mOkButton, "OK", { 380, 270, 100, 24 }, true);
    addBodyButton (mCancelButton, "Cancel", { 130, 270, 100, 24 }, false);

    mDontShowAgainToggle = std::make_unique<juce::ToggleButton> ("Don't Show again");
    mDontShowAgainToggle->setColour (juce::ToggleButton::textColourId, juce::Colours::black);
    mDontShowAgainToggle->setColour (juce::ToggleButton::tickColourId, juce::Colours::black);
    mDontShowAgainToggle->setColour (juce::ToggleButton::tickDisabledColourId, juce::Colours::black.withAlpha (0.6f));
    // A focused JUCE button treats Return as a click, so without focus the toggle cannot be ticked
    // by that key.
    mDontShowAgainToggle->setWantsKeyboardFocus (false);
    mDontShowAgainToggle->setBounds (90, 200, 200, 24);
    mDontShowAgainToggle->addListener (this);
    mMainComponent->addAndMakeVisible (*mDontShowAgainToggle);
}

ConvertQuilletWindow::~ConvertQuilletWindow() = default;

void ConvertQuilletWindow::buttonClicked (juce::Button* button)
{
    // The toggle reports its clicks to this listener too. They must leave the window open, as its
    // state counts later.
    if (button == nullptr || button == mDontShowAgainToggle.get())
        return;

    // A ticked toggle changes the result for OK alone; Cancel gives 0 either way.
    if (button == mOkButton.get())
        exitModalState (mDontShowAgainToggle->getToggleState() ? 2 : 1);
    else if (button == mCancelButton.get())
        exitModalState (0);
    else
        MarbelleDialogWindow::buttonClicked (button);
}
