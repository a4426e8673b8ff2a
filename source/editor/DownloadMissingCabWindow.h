#pragma once

#include "gui/MarbelleDialogWindow.h"
#include "library/CblListThread.h"
#include "library/DownloadUpdateThread.h"

/** Lists the cabinets whose data file is missing and, on "Download", has the update thread
    fetch their packages; shows the progress of the downloads and of the library read that
    follows, offers failed packages again, and ends with 17 once the library has been read
    after its own downloads ("Later": 0). A read that ends before this window's downloads
    are installed does not end it, and an attempt with nothing to download ends at once. */
class DownloadMissingCabWindow : public MarbelleDialogWindow,
                                 public juce::Timer,
                                 public CblListThread::Listener,
                                 public DownloadUpdateThread::Listener
{
public:
    enum State
    {
        downloading = 1,
        readingLibrary = 2,
        done = 3
    };

    static constexpr int resultLater = 0;
    static constexpr int resultInstalled = 17;

    /** For the process-wide update thread and cabinet library. */
    DownloadMissingCabWindow();
    DownloadMissingCabWindow (DownloadUpdateThread& updateThread, std::shared_ptr<CblListThread> library);
    ~DownloadMissingCabWindow() override;

    /** The names of the listed description files: no folder, no extension, sorted ignoring case. */
    static juce::String cabinetListText (const juce::StringArray& descriptionPaths);

    void windowShown() override;
    void timerCallback() override;
    void buttonClicked (juce::Button*) override;
    /** Return in the list (or anywhere in the window) presses "Download" while it is enabled. */
    bool keyPressed (const juce::KeyPress&) override;
    void downloadUpdateThreadFinished() override;
    void cblListThreadFinished() override;

    int getState() const { return mState; }

private:
    void startDownloads();
    void endAttempt();
    void endAttemptUnlessReading();
    bool libraryIsReading() const;

    DownloadUpdateThread& mUpdateThread;
    std::shared_ptr<CblListThread> mLibrary;

    std::unique_ptr<juce::Label> mTitleLabel, mMessageLabel, mErrorLabel, mProgressLabel;
    std::unique_ptr<juce::TextButton> mLaterButton, mDownloadButton;
    std::unique_ptr<juce::TextEditor> mCabinetList;
    std::unique_ptr<juce::ImageComponent> mIcon;
    std::unique_ptr<juce::ProgressBar> mProgressBar;
    double mProgress = 0.0;
    int mState = downloading;
    int mPackagesAtStart = 0;   // -1: unknown (the update thread was running)
    bool mAttemptRunning = false;
    bool mLibraryReadSinceDownload = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DownloadMissingCabWindow)
};
