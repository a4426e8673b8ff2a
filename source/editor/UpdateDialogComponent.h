#pragma once

#include "gui/KestrinDrawableButton.h"
#include "gui/ResizableEditor.h"

class DownloadUpdateThread;
class KestrinProcess;

/** The software-update panel of an editor: offers a new version, downloads it with a
    progress bar and shows where the installer was saved (it is never run). Hidden between
    uses; each show operation makes it modal without a callback, and closing it hides it and
    ends the modal state with 0. */
class UpdateDialogComponent : public juce::Component,
                              public juce::Timer,
                              public juce::Button::Listener,
                              public ResizableEditor
{
public:
    static constexpr int backgroundWidth = 1108;
    static constexpr int backgroundHeight = 868;
    static constexpr int tickPeriodMs = 50;

    explicit UpdateDialogComponent (KestrinProcess& processor);
    UpdateDialogComponent (KestrinProcess& processor, DownloadUpdateThread& updateThread);
    ~UpdateDialogComponent() override;

    void showUpdateAvailable();
    void showNoUpdateAvailable();
    void showContactingServer();
    /** Visible in the contacting state, the one state that waits for nothing of the user. */
    bool isContactingServer() const noexcept { return mContacting && isVisible(); }

    void timerCallback() override;
    void buttonClicked (juce::Button*) override;
    void resized() override;
    void paint (juce::Graphics&) override;

private:
    void beginShow();
    void enterModal();
    void setLabel (const juce::String& text, juce::Justification justification);
    void setCaption (KestrinDrawableButton& button, const juce::String& name, const juce::String& caption);
    void showOnly (std::initializer_list<juce::Component*> visible);
    void close();
    void startDownload();
    bool downloadHasEnded() const;
    void showDownloadResult();
    juce::String updateName() const;

    KestrinProcess& mProcessor;
    DownloadUpdateThread& mUpdateThread;
    juce::Image mBackgroundImage;
    double mProgress = 0.0;
    bool mContacting = false;

    std::unique_ptr<juce::Label> mTextLabel;
    std::unique_ptr<juce::ToggleButton> mAlertsToggle;
    std::unique_ptr<KestrinDrawableButton> mLaterButton, mDownloadButton, mOkButton;
    std::unique_ptr<juce::TextEditor> mChangeLogText;
    std::unique_ptr<juce::ProgressBar> mProgressBar;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateDialogComponent)
};
