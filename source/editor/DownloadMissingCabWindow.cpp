/*
 * Runs the download of missing cabinets as a small state machine: downloading, then
 * readingLibrary, then done. startDownloads begins an attempt and a timer; the two listener
 * callbacks move mState on, while timerCallback shows the progress and closes the dialog once it
 * finds done. endAttempt gives the buttons back for another try. mAttemptRunning makes the
 * callbacks ignore work that this window did not start.
 */
#include "editor/DownloadMissingCabWindow.h"

namespace
{
constexpr int tickPeriodMs = 50;
}

DownloadMissingCabWindow::DownloadMissingCabWindow()
    : DownloadMissingCabWindow (DownloadUpdateThread::getInstance(), CblListThread::getInstance())
{
}

DownloadMissingCabWindow::DownloadMissingCabWindow (DownloadUpdateThread& updateThread, std::shared_ptr<CblListThread> library)
    : MarbelleDialogWindow ("Download missing Marbelle Cabinets"), mUpdateThread (updateThread), mLibrary (std::move (library))
{
    const auto w = getWidth();
    addBodyLabel (mTitleLabel, "Title", "Download missing Marbelle Cabinets", mTitleFont, juce::Justification::centred,
                  { 0, 23, w, 23 });
    addBodyLabel (mMessageLabel, "Label", "The following cabinets are missing. Do you want to download them ?", mTextFont,
                  juce::Justification::centred, { 30, 60, w - 60, 24 });
    hideSocialLinks();

    // Without a library the list stays empty and the rest of the window is still built.
    addBodyList (mCabinetList, "List Of Cabinets", { 200, 90, w - 400, 112 })
        .setText (cabinetListText (mLibrary != nullptr ? mLibrary->getMissingCabinets() : juce::StringArray()), false);

    mIcon = std::make_unique<juce::ImageComponent> ("Cabinet icon");
    mIcon->setImage (mIconImage);
    mIcon->setBounds (200 - 32, 90, mIconImage.getWidth(), mIconImage.getHeight());
    mMainComponent->addAndMakeVisible (*mIcon);

    addBodyLabel (mProgressLabel, "Progress Bar label", {}, mTextFont.withHeight (15.0f), juce::Justification::centredLeft,
                  { 130, 210, 350, 20 });
    // The bar keeps a reference to mProgress, so timerCallback only has to write that member to
    // move it.
    mProgressBar = std::make_unique<juce::ProgressBar> (mProgress);
    mProgressBar->setBounds (130, 240, 350, 20);
    mMainComponent->addChildComponent (*mProgressBar);
    addBodyLabel (mErrorLabel, "Error label", {}, mTextFont, juce::Justification::centred, { 90, 210, w - 180, 80 });

    // Registered after the labels, list and progress bar exist, because the callbacks write to
    // them.
    mUpdateThread.addListener (this);

    if (mLibrary != nullptr)
        mLibrary->addListener (this);

    mState = downloading;
    // The default button keeps the focus windowShown gives it when the window goes modal.
    setWantsKeyboardFocus (false);
    addBodyButton (mLaterButton, "Later", { 130, 270, 100, 24 }, false);
    addBodyButton (mDownloadButton, "Download", { 380, 270, 100, 24 }, false);
}

DownloadMissingCabWindow::~DownloadMissingCabWindow()
{
    // Both registrations end before the members are destroyed, so neither thread keeps a pointer
    // to a dead window.
    mUpdateThread.removeListener (this);

    if (mLibrary != nullptr)
        mLibrary->removeListener (this);

    stopTimer();
}

juce::String DownloadMissingCabWindow::cabinetListText (const juce::StringArray& descriptionPaths)
{
    juce::StringArray names;

    for (const auto& path : descriptionPaths)
        names.add (juce::File::createFileWithoutCheckingPath (path).getFileNameWithoutExtension());

    names.sort (true);
    return names.joinIntoString ("\n");
}

void DownloadMissingCabWindow::windowShown()
{
    mDownloadButton->setWantsKeyboardFocus (true);
    mDownloadButton->grabKeyboardFocus();
}

void DownloadMissingCabWindow::buttonClicked (juce::Button* button)
{
    if (button != nullptr && button == mLaterButton.get())
        exitModalState (resultLater);
    else if (button != nullptr && button == mDownloadButton.get())
        startDownloads();
    else
        MarbelleDialogWindow::buttonClicked (button);
}

bool DownloadMissingCabWindow::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress (juce::KeyPress::returnKey))
        return false;

    // While an attempt runs the button is disabled: Return then does nothing but is still
    // consumed.
    if (mDownloadButton->isEnabled())
        buttonClicked (mDownloadButton.get());

    return true;
}

void DownloadMissingCabWindow::startDownloads()
{
    // An idle update thread's list is safe to read here: nothing to download ends the attempt at once.
    mPackagesAtStart = mUpdateThread.isThreadRunning() ? -1 : mUpdateThread.mCabUpdateList.size();

    // Neither the buttons nor the flags have been touched yet, so the window stays ready for
    // another press.
    if (mPackagesAtStart == 0)
        return;

    // The flags are set before the thread is asked for anything, since its callbacks test them.
    // mState is not reset here: an attempt that ended without success has left it at downloading.
    mAttemptRunning = true;
    mLibraryReadSinceDownload = false;
    mProgress = 0.0;
    mProgressLabel->setVisible (true);
    mProgressBar->setVisible (true);
    mLaterButton->setEnabled (false);
    mDownloadButton->setEnabled (false);
    // The request is made before the thread is started, so that a pass begun by the next line
    // already finds it.
    mUpdateThread.requestCabinetDownloads();
    mUpdateThread.startIfIdle();
    startTimer (tickPeriodMs);
}

void DownloadMissingCabWindow::endAttempt()
{
    mAttemptRunning = false;
    stopTimer();
    mProgressBar->setVisible (false);
    mProgressLabel->setVisible (false);
    mLaterButton->setEnabled (true);
    mDownloadButton->setEnabled (true);
    repaint();
}

bool DownloadMissingCabWindow::libraryIsReading() const
{
    // Without a library nothing can be reading, so the answer is false.
    return mLibrary != nullptr && mLibrary->getState() == CblListThread::reading;
}

void DownloadMissingCabWindow::downloadUpdateThreadFinished()
{
    // A pass that ends before the download job was taken reports something else.
    if (! mAttemptRunning || mState != downloading || mUpdateThread.wantCabinetDownloads.load())
        return;

    const auto& left = mUpdateThread.mCabUpdateList;

    // The update thread's list holds what is still to be fetched, so an empty list means that no
    // package is left over.
    if (left.isEmpty())
    {
        // A library read reported since startDownloads leads straight to done; otherwise
        // cblListThreadFinished makes that step later. The dialog itself is closed by the next
        // timer tick.
        mState = mLibraryReadSinceDownload ? done : readingLibrary;

        // Only an attempt begun while the thread was running (-1) can get here without knowing
        // whether there was anything to fetch. The check is posted, with a safe pointer because
        // the window may be gone when it runs.
        if (mState == readingLibrary && mPackagesAtStart < 0 && ! libraryIsReading())
            juce::MessageManager::callAsync ([self = SafePointer<DownloadMissingCabWindow> (this)] {
                if (self != nullptr)
                    self->endAttemptUnlessReading();
            });

        return;
    }

    // Some packages failed. mState stays at downloading, so pressing "Download" again starts a new
    // attempt for the entries left.
    mMessageLabel->setText (left.size() == 1 ? "Failed to download this cab file. Do you want to try again?"
                                             : "Failed to download these cab files. Do you want to try again?",
                            juce::dontSendNotification);
    juce::String names;

    for (const auto& entry : left)
        names << entry.name << "\n";

    mCabinetList->setText (names, false);
    endAttempt();
}

void DownloadMissingCabWindow::endAttemptUnlessReading()
{
    // The thread took a list of unknown length and nothing was installed, so no library
    // read follows: the attempt ends here.
    if (mState == readingLibrary && ! mLibraryReadSinceDownload && ! libraryIsReading())
    {
        // Put back by hand, because downloadUpdateThreadFinished ignores a pass in any other state
        // and startDownloads does not set it.
        mState = downloading;
        endAttempt();
    }
}

void DownloadMissingCabWindow::cblListThreadFinished()
{
    if (! mAttemptRunning)
        return;

    // Remembered even while downloading, for downloadUpdateThreadFinished to use; only in
    // readingLibrary does the read complete the attempt at once.
    mLibraryReadSinceDownload = true;

    if (mState == readingLibrary)
        mState = done;
}

void DownloadMissingCabWindow::timerCallback()
{
    if (mProgressLabel == nullptr || mProgressBar == nullptr)
        return;

    switch (mState)
    {
        case downloading:
            mProgress = mUpdateThread.progress.load();
            mProgressLabel->setText ("Downloading cabinets...", juce::dontSendNotification);
            break;
        case readingLibrary:
            // Without a library the bar is shown full.
            mProgress = mLibrary != nullptr ? mLibrary->getProgress() : 1.0;
            mProgressLabel->setText ("Validating new cabinets...", juce::dontSendNotification);
            break;
        case done:
            // The timer stops before the modal state ends, so a further tick cannot deliver the
            // result a second time.
            stopTimer();
            mAttemptRunning = false;
            juce::MouseCursor::hideWaitCursor();
            exitModalState (resultInstalled);
            break;
        default:
            stopTimer();
            juce::MouseCursor::hideWaitCursor();
            break;
    }
}
