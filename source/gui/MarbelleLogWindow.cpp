/*
 * A dialog that shows a longer text in a bordered field above one button. The constructor builds
 * everything on the base class's body strip, and the button ends the modal state with 0, while
 * other clicks go to the base class.
 */
#include "gui/MarbelleLogWindow.h"

MarbelleLogWindow::MarbelleLogWindow (const juce::String& name, const juce::String& title, const juce::String& text,
                                      juce::String buttonText)
    : MarbelleDialogWindow (name)
{
    hideSocialLinks();
    addBodyLabel (mTitleLabel, "Title", title, mTitleFont, juce::Justification::centred, { 0, 23, 610, 23 });

    mTextEditor = std::make_unique<juce::TextEditor> ("About Label");
    mTextEditor->setMultiLine (true, true);
    mTextEditor->setFont (mTextFont);
    mTextEditor->setColour (juce::TextEditor::outlineColourId, juce::Colours::black);
    mTextEditor->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    mTextEditor->setColour (juce::TextEditor::backgroundColourId, juce::Colours::white.withAlpha (0.6f));
    mTextEditor->setBorder (juce::BorderSize<int> (1));
    mTextEditor->setBounds (30, 68, 550, 180);
    // Font and text colour apply to text added later, so the text must come after both.
    mTextEditor->setText (text, false);
    mMainComponent->addAndMakeVisible (*mTextEditor);

    // The button starts at 270, below the field's end at 68 + 180 = 248.
    addBodyButton (mButton, buttonText, { 255, 270, 100, 24 }, true);
}

MarbelleLogWindow::~MarbelleLogWindow() = default;

void MarbelleLogWindow::buttonClicked (juce::Button* button)
{
    if (button != nullptr && button == mButton.get())
        exitModalState (0);
    else
        MarbelleDialogWindow::buttonClicked (button);
}
