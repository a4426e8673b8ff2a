#pragma once

#include "gui/MarbelleDialogWindow.h"
#include "library/ConnectThread.h"

/** The connection dialog: in mode 1, the message that no connection was found. "Close"
    gives 0; an answer of the connectivity test closes it with -1. The answer arrives on
    the test's worker thread and is handed to the message thread with callAsync, so the
    window never waits for the worker and the worker never waits for the message thread. */
class CheckInternetWindow : public MarbelleDialogWindow,
                            public ConnectThread::Listener
{
public:
    explicit CheckInternetWindow (int mode);
    ~CheckInternetWindow() override;

    void buttonClicked (juce::Button*) override;
    void connectionResult() override;

private:
    void close (int result);

    std::unique_ptr<juce::Label> mTitleLabel, mTextLabel;
    std::unique_ptr<juce::TextButton> mCloseButton;
    // Made on the message thread; the worker only copies it.
    const juce::Component::SafePointer<CheckInternetWindow> mSelf { this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CheckInternetWindow)
};
