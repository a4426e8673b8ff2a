/*
 * Shows a message with one button and closes itself when the connectivity test answers. The
 * constructor fills the labels and then registers with ConnectThread; from then on either the
 * button or connectionResult ends the modal state through close.
 */
#include "editor/CheckInternetWindow.h"

CheckInternetWindow::CheckInternetWindow (int mode)
    : MarbelleDialogWindow ("Check Internet Settings")
{
    addBodyLabel (mTitleLabel, "Title", {}, mTitleFont, juce::Justification::centred, { 60, 10, 490, 60 });
    addBodyLabel (mTextLabel, "No Internet label", {}, mTextFont, juce::Justification::topLeft, { 60, 68, 490, 160 });
    addBodyButton (mCloseButton, "Close", { 255, 270, 100, 24 }, false);

    if (mode == 1)
    {
        mTitleLabel->setText ("No Internet connection found", juce::dontSendNotification);
        mTextLabel->setText ("This operation requires that your computer has an active Internet connection.\n"
                             "If this computer is connected to the Internet, please check your Internet settings and make "
                             "sure your DAW is not blocked by a firewall.",
                             juce::dontSendNotification);
        juce::MouseCursor::hideWaitCursor();
    }

    ConnectThread::addListener (this);
}

CheckInternetWindow::~CheckInternetWindow()
{
    // Unregistered first, so that no new answer is delivered to a window being taken apart.
    ConnectThread::removeListener (this);

    // A window destroyed while still modal ends its modal state with -1.
    if (juce::Component::getCurrentlyModalComponent() == this)
        close (-1);
}

void CheckInternetWindow::close (int result)
{
    exitModalState (result);
    setVisible (false);
}

void CheckInternetWindow::buttonClicked (juce::Button* button)
{
    if (button != nullptr && button == mCloseButton.get())
        close (0);
    else
        MarbelleDialogWindow::buttonClicked (button);
}

void CheckInternetWindow::connectionResult()
{
    // The lambda holds its own copy of the safe pointer, which is null if the window was deleted
    // before the message ran.
    juce::MessageManager::callAsync ([self = mSelf] {
        if (self != nullptr)
            self->close (-1);
    });
}
