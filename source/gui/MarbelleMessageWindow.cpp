/*
 * A message dialog that can be built whole or in steps. Both constructors make the title and
 * message labels, so setMessage works at any time; the button exists only after the longer
 * constructor or addButton. Its click ends the modal state with 0.
 */
#include "gui/MarbelleMessageWindow.h"

namespace
{
const juce::Rectangle<int> titleBounds { 0, 23, 610, 23 };
const juce::Rectangle<int> messageBounds { 50, 60, 510, 180 };
const juce::Rectangle<int> buttonBounds { 255, 270, 100, 24 };
}

MarbelleMessageWindow::MarbelleMessageWindow (const juce::String& name, const juce::String& title, const juce::String& message,
                                              juce::String buttonText, juce::Justification messageJustification)
    : MarbelleMessageWindow (name, title)
{
    mMessageLabel->setText (message, juce::dontSendNotification);
    mMessageLabel->setJustificationType (messageJustification);
    // Unlike addButton, this gives the button no Return shortcut.
    addBodyButton (mButton, buttonText, buttonBounds, false);
}

MarbelleMessageWindow::MarbelleMessageWindow (const juce::String& name, const juce::String& title)
    : MarbelleDialogWindow (name)
{
    hideSocialLinks();
    addBodyLabel (mTitleLabel, "Title", title, mTitleFont, juce::Justification::centred, titleBounds);
    addBodyLabel (mMessageLabel, "Label", {}, mTextFont, juce::Justification::centred, messageBounds);
}

MarbelleMessageWindow::~MarbelleMessageWindow() = default;

void MarbelleMessageWindow::setMessage (juce::String text)
{
    mMessageLabel->setText (text, juce::dontSendNotification);
}

void MarbelleMessageWindow::addButton (juce::String text)
{
    // A repeated call replaces the button: the old one is deleted and leaves the body before the
    // new one is added.
    mButton.reset();
    addBodyButton (mButton, text, buttonBounds, true).setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void MarbelleMessageWindow::buttonClicked (juce::Button* button)
{
    // Before addButton has run mButton is empty, and without the null test a null button would
    // match it.
    if (button != nullptr && button == mButton.get())
        exitModalState (0);
    else
        MarbelleDialogWindow::buttonClicked (button);
}
