/*
 * Presents one panel whose label, captions and visible children are switched between contacting,
 * offer, download and outcome. The show methods each begin with beginShow, choose the children
 * through showOnly and then go modal. A download is requested from the update thread and followed
 * by a timer, which copies the progress and shows the outcome once the worker has ended. The
 * download button's component name decides what a click does, so names and captions are changed
 * together.
 */
#include "editor/UpdateDialogComponent.h"

#include "BinaryData.h"
#include "foundation/SharedGlobals.h"
#include "gui/EmbeddedImages.h"
#include "gui/EmbeddedTypefaces.h"
#include "library/CblListThread.h"
#include "library/DownloadUpdateThread.h"
#include "processor/KestrinProcess.h"

namespace
{
constexpr int buttonWidth = 112;
// Leaves a margin of 160 on either side, matching the x of 160 used in resized.
constexpr int contentWidth = UpdateDialogComponent::backgroundWidth - 320;

juce::Font mediumFont()
{
    return getEmbeddedTypeface (2, false);
}

// The component name and the visible caption are separate: buttonClicked reads the name, the user
// sees the label's text.
std::unique_ptr<KestrinDrawableButton> makeButton (const juce::String& name, const juce::String& captionName,
                                                   const juce::String& caption)
{
    auto button = std::make_unique<KestrinDrawableButton> (name);
    button->setImages (getEmbeddedImage ({ KestrinBinary::update_button_png, KestrinBinary::update_button_pngSize }),
                       getEmbeddedImage ({ KestrinBinary::update_button_down_png, KestrinBinary::update_button_down_pngSize }));
    button->setCaptionLabel (captionName, caption);
    button->getCaptionLabel()->setFont (mediumFont());
    button->getCaptionLabel()->setColour (juce::Label::textColourId, juce::Colours::white);
    button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    button->setWantsKeyboardFocus (false);
    return button;
}

// A missing library counts as not reading, so it cannot hold back a download's outcome.
bool libraryIsReading()
{
    const auto library = CblListThread::getInstance();
    return library != nullptr && library->getState() == CblListThread::reading;
}
}

// Uses the process's shared update thread; the other constructor accepts any thread, which must
// outlive the panel because only a reference is kept.
UpdateDialogComponent::UpdateDialogComponent (KestrinProcess& processor)
    : UpdateDialogComponent (processor, DownloadUpdateThread::getInstance())
{
}

UpdateDialogComponent::UpdateDialogComponent (KestrinProcess& processor, DownloadUpdateThread& updateThread)
    : mProcessor (processor), mUpdateThread (updateThread)
{
    mBackgroundImage = getEmbeddedImage ({ KestrinBinary::update_background_jpg, KestrinBinary::update_background_jpgSize });

    mTextLabel = std::make_unique<juce::Label> ("UpdateBoxLabel", "Update");
    mTextLabel->setFont (mediumFont());
    mTextLabel->setColour (juce::Label::textColourId, juce::Colours::white);
    mTextLabel->setJustificationType (juce::Justification::topLeft);
    addAndMakeVisible (*mTextLabel);

    mAlertsToggle = std::make_unique<juce::ToggleButton> ("Check for update at startup");
    mAlertsToggle->setName ("UpdateBoxToggleButton");
    mAlertsToggle->setColour (juce::ToggleButton::textColourId, juce::Colours::white);
    mAlertsToggle->setColour (juce::ToggleButton::tickColourId, juce::Colours::white);
    mAlertsToggle->setColour (juce::ToggleButton::tickDisabledColourId, juce::Colours::white.withAlpha (0.7f));
    // Takes over the stored setting without a notification, so building the panel does not write
    // it back to the processor.
    mAlertsToggle->setToggleState (mProcessor.getUpdateAlerts(), juce::dontSendNotification);
    mAlertsToggle->setWantsKeyboardFocus (false);
    mAlertsToggle->addListener (this);
    addAndMakeVisible (*mAlertsToggle);

    mLaterButton = makeButton ("LaterButton", "LaterLabel", "Later");
    mDownloadButton = makeButton ("DownloadButton", "DownloadLabel", "Download & install");
    mOkButton = makeButton ("OKButton", "OKLabel", "OK");

    for (auto* button : { mLaterButton.get(), mDownloadButton.get(), mOkButton.get() })
    {
        button->addListener (this);
        addAndMakeVisible (*button);
    }

    mOkButton->setVisible (false);

    mChangeLogText = std::make_unique<juce::TextEditor> ("Update Text");
    mChangeLogText->setMultiLine (true, true);
    mChangeLogText->setReadOnly (true);
    mChangeLogText->setScrollbarsShown (true);
    mChangeLogText->setCaretVisible (false);
    mChangeLogText->setPopupMenuEnabled (false);
    mChangeLogText->setFont (mediumFont());
    mChangeLogText->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    mChangeLogText->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    mChangeLogText->setColour (juce::TextEditor::textColourId, juce::Colours::white);
    mChangeLogText->setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    mChangeLogText->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::white);
    // Unlike addAndMakeVisible, this leaves the child hidden until showUpdateAvailable has a
    // change log to show.
    addChildComponent (*mChangeLogText);

    // The bar keeps a reference to mProgress and draws from it, so the timer only has to write the
    // number, and the member must outlive the bar.
    mProgressBar = std::make_unique<juce::ProgressBar> (mProgress);
    addChildComponent (*mProgressBar);

    // The panel takes the focus when it goes modal and no button or the toggle ever does,
    // so Return or a host's key never presses one.
    setWantsKeyboardFocus (true);
}

UpdateDialogComponent::~UpdateDialogComponent()
{
    stopTimer();

    // A panel closed along with its editor was not answered, so the flag is cleared and the offer
    // can be made again by the next view.
    if (isVisible())
        gbUpdateAlertShown = false;
}

juce::String UpdateDialogComponent::updateName() const
{
    return mUpdateThread.mPluginUpdate.name;
}

// Clears the contacting mark for each new state. showContactingServer therefore sets it after this
// call; the other way round it would be lost.
void UpdateDialogComponent::beginShow()
{
    mContacting = false;
    setVisible (true);
    setAlwaysOnTop (true);
}

// Skipped if the panel is already the front-most modal component, so moving from contacting to an
// offer does not enter the modal state twice.
void UpdateDialogComponent::enterModal()
{
    if (juce::Component::getCurrentlyModalComponent() != this)
        enterModalState (true, nullptr, false);
}

void UpdateDialogComponent::setLabel (const juce::String& text, juce::Justification justification)
{
    mTextLabel->setText (text, juce::dontSendNotification);
    mTextLabel->setJustificationType (justification);
}

void UpdateDialogComponent::setCaption (KestrinDrawableButton& button, const juce::String& name, const juce::String& caption)
{
    button.setName (name);
    button.getCaptionLabel()->setText (caption, juce::dontSendNotification);
}

// Hides each optional child that is not in the list. The text label and the alerts toggle are not
// among them and stay as they are.
void UpdateDialogComponent::showOnly (std::initializer_list<juce::Component*> visible)
{
    const std::initializer_list<juce::Component*> optional { mLaterButton.get(), mDownloadButton.get(), mOkButton.get(),
                                                             mChangeLogText.get(), mProgressBar.get() };

    for (auto* child : optional)
        child->setVisible (std::find (visible.begin(), visible.end(), child) != visible.end());
}

void UpdateDialogComponent::showUpdateAvailable()
{
    beginShow();
    const auto& update = mUpdateThread.mPluginUpdate;

    if (update.status == UpdateInfo::available)
    {
        setLabel ("A new " + update.name + " update is available online. Do you want to download and install it ?",
                  juce::Justification::topLeft);
        setCaption (*mDownloadButton, "Plugin Download & install", "Download");
    }
    else if (update.status == UpdateInfo::downloaded)
    {
        setLabel ("The " + update.name + " update was downloaded but was not installed. Do you want to install it now ?",
                  juce::Justification::topLeft);
        setCaption (*mDownloadButton, "Plugin Install", "Install");
    }

    mLaterButton->setName ("Plugin Later");
    // Worked out before showOnly, which hides the change log. An update without a log of its own
    // keeps one that was already visible, with its old text.
    const bool changeLogShown = update.changeLog.isNotEmpty() || mChangeLogText->isVisible();

    if (update.changeLog.isNotEmpty())
        mChangeLogText->setText (update.changeLog, false);

    showOnly ({ mLaterButton.get(), mDownloadButton.get() });
    // Has to follow showOnly, whose list leaves the change log out and so hides it.
    mChangeLogText->setVisible (changeLogShown);
    enterModal();
}

void UpdateDialogComponent::showNoUpdateAvailable()
{
    beginShow();
    setLabel ("No Update Available", juce::Justification::centred);
    showOnly ({ mOkButton.get() });
    enterModal();
}

void UpdateDialogComponent::showContactingServer()
{
    beginShow();
    setLabel ("Contacting Internet server...", juce::Justification::centred);
    showOnly ({ mOkButton.get() });
    // While this is set, UpdateCheckNotices may replace the panel with a result; in its other
    // states the panel counts as a busy slot.
    mContacting = true;
    enterModal();
}

// Later and OK are matched by pointer, so Later still closes after being renamed to Cancel. For
// the download button only the name "Plugin Install" launches the installer; other names, Retry
// included, start a download.
void UpdateDialogComponent::buttonClicked (juce::Button* button)
{
    if (button == mAlertsToggle.get())
        mProcessor.setUpdateAlerts (mAlertsToggle->getToggleState());
    else if (button == mLaterButton.get() || button == mOkButton.get())
        close();
    else if (button == mDownloadButton.get() && mDownloadButton->getName() == "Plugin Install")
    {
        mUpdateThread.launchDownloadedUpdate();
        setLabel ("To run the update, close your DAW and launch the setup process.", juce::Justification::topLeft);
        showOnly ({ mOkButton.get() });
    }
    else if (button == mDownloadButton.get())
        startDownload();
}

// The timer stops first, so no late tick can fill and change a panel that has been closed.
void UpdateDialogComponent::close()
{
    stopTimer();
    setVisible (false);
    exitModalState (0);
    repaint();
}

void UpdateDialogComponent::startDownload()
{
    // Reset before the bar becomes visible, so a retry does not open with the previous download's
    // progress.
    mProgress = 0.0;
    mProgressBar->setVisible (true);
    // With both buttons hidden the user can neither start a second download nor close the panel
    // with them while this one runs.
    mDownloadButton->setVisible (false);
    mLaterButton->setVisible (false);
    // The worker clears it when the download starts; clearing it here first keeps a
    // previous download's result from being taken for this one.
    mUpdateThread.updateDownloadDone = false;
    // The request is placed before the worker starts, so the new pass finds it.
    mUpdateThread.requestSoftwareUpdateDownload();
    mUpdateThread.startIfIdle();
    startTimer (tickPeriodMs);
}

void UpdateDialogComponent::timerCallback()
{
    // Copies the worker's atomic value on the message thread, where the bar reads it.
    mProgress = mUpdateThread.progress.load();

    // An ended download also waits for a library read in progress: the ticks go on, and the
    // outcome appears at the first one that finds both finished.
    if (! downloadHasEnded() || libraryIsReading())
        return;

    stopTimer();
    showDownloadResult();
}

bool UpdateDialogComponent::downloadHasEnded() const
{
    // The worker sets updateDownloadDone only after copying a file. A pass that finds no
    // update left to fetch (a later check found none, or found the installer on disk)
    // ends without it; startIfIdle has started the worker, so an idle one has ended.
    return mUpdateThread.updateDownloadDone.load() || ! mUpdateThread.isThreadRunning();
}

// The status decides, not the fact that the worker ended: a pass that stopped without a downloaded
// installer gets the failure text and the Retry button. In both cases showOnly removes the
// progress bar.
void UpdateDialogComponent::showDownloadResult()
{
    if (mUpdateThread.mPluginUpdate.status != UpdateInfo::downloaded)
    {
        setLabel ("Failed to download the plug-in update " + updateName() + ".\nDo you want to try again?",
                  juce::Justification::topLeft);
        setCaption (*mLaterButton, "Cancel", "Cancel");
        setCaption (*mDownloadButton, "Retry", "Retry");
        showOnly ({ mLaterButton.get(), mDownloadButton.get() });
    }
    else
    {
        setLabel ("Download " + updateName() + " has succeeded.\nTo run the update, launch the setup process and close your DAW.",
                  juce::Justification::centred);
        showOnly ({ mOkButton.get() });
    }
}

// Positions are in the background image's units and are scaled by the helpers. The change log ends
// at 160 + 464 = 624, just above the progress bar at 640 to 680, with the toggle below at 770. The
// label is 344 high, so centred messages sit around 60 + 172 = 232.
void UpdateDialogComponent::resized()
{
    setScaledLabelBounds (mTextLabel.get(), 160, 60, contentWidth, 344, 36);
    setScaledTextEditorBounds (mChangeLogText.get(), 160, 160, contentWidth, 464, 30, 30);
    setScaledBounds (mAlertsToggle.get(), 160, 770, contentWidth, 48);
    setScaledBounds (mProgressBar.get(), 160, 640, contentWidth, 40);
    setScaledCaptionButtonBounds (mLaterButton.get(), 160);
    // Subtracting the button's width as well as the margin puts its right edge 160 from the
    // border, mirroring the Later button on the left.
    setScaledCaptionButtonBounds (mDownloadButton.get(), backgroundWidth - buttonWidth - 160);
    setScaledCaptionButtonBounds (mOkButton.get(), backgroundWidth / 2 - buttonWidth / 2);
}

void UpdateDialogComponent::paint (juce::Graphics& g)
{
    // The default placement stretches the image to the panel's bounds, so it follows each GUI
    // scale without a separate picture.
    g.drawImage (mBackgroundImage, getLocalBounds().toFloat());
}
