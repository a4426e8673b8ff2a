/*
 * Builds the main view, lays it out for the GUI scale, follows the processor by polling and runs
 * the dialog slot. setGuiScale() works out the sizes and resized() places the children from them,
 * so the children must exist first. A 50 ms timer then refreshes the panel and mixer, picks up the
 * cabinet library once it is read and raises queued cabinet warnings. Dialogs enter through
 * showModalWindow() with a window id, and modalWindowFinished() acts on the result by that id.
 */
#include "editor/SimulationInterface.h"

#include "editor/KestrinEditor.h"
#include "editor/KestrinMixerEditor.h"
#include "editor/UpdateDialogComponent.h"
#include "editor/MainInterface.h"
#include "foundation/EventMessage.h"
#include "foundation/TraceLog.h"
#include "gui/AboutWindow.h"
#include "gui/ConvertQuilletWindow.h"
#include "gui/HotkeysWindow.h"
#include "gui/KestrinComboBox.h"
#include "gui/MarbelleMessageWindow.h"
#include "gui/KestrinDrawableButton.h"
#include "gui/KestrinViewport.h"
#include "editor/ViewPictures.h"
#include "processor/KestrinProcess.h"

namespace
{
// The listener is held by plain pointer, so it must outlive the button. The button refuses
// keyboard focus because the view itself wants it and listens for the keys.
std::unique_ptr<KestrinDrawableButton> makeButton (const juce::String& name, juce::Button::Listener& listener)
{
    auto button = std::make_unique<KestrinDrawableButton> (name);
    button->addListener (&listener);
    button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    button->setWantsKeyboardFocus (false);
    return button;
}

// A juce::Image is a handle to shared pixels: without the copy, the caller's picture would fade
// too.
juce::Image withAlphaMultiplied (juce::Image image, float factor)
{
    auto copy = image.createCopy();
    copy.multiplyAllAlphas (factor);
    return copy;
}

// In the default rounding mode a half goes to the even neighbour. At scale 0.75 the 1990 pixel
// width is 1492.5 and becomes 1492, the same width MainInterface gets by truncation.
int roundHalfEven (float v)
{
    return (int) std::nearbyint (v);
}

// Used as real pixels at every scale, while the two constants below pass through scaled().
constexpr int mixerViewportX = 10;
constexpr int scrollBarReferenceWidth = 30;
constexpr int pairRowReferenceHeight = 120;
}

SimulationInterface::SimulationInterface (KestrinProcess& owner)
    : juce::AudioProcessorEditor (owner),
      mProcessor (&owner),
      mMainTreatment (&owner.getPresetManager()),
      mPresetFolder (owner.getPresetManager().getPresetFolder())
{
    traceLog (1, "SimulationInterface constructor");

    auto& style = mLookAndFeel.get();
    style.mfScale = owner.getGuiScale();
    style.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff411385));
    style.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    style.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    setLookAndFeel (&style);
    mTooltipWindow->setLookAndFeel (&style);

    addKeyListener (this);
    setBufferedToImage (true);
    setWantsKeyboardFocus (true);

    // Hidden until the cabinet library has been read.
    mCabinetPanel = std::make_unique<KestrinEditor> (owner);
    addChildComponent (*mCabinetPanel);
    mCabinetPanel->setSimulationInterface();

    createPresetStrip();
    mUpdateDialogImage = getEmbeddedImage ({ KestrinBinary::update_background_jpg, KestrinBinary::update_background_jpgSize });
    createMenuButtons();
    createMixer();

    mMainTreatment->saveCompareSlot (false);
    mMainTreatment->saveCompareSlot (true);

    mUpdateDialog = std::make_unique<UpdateDialogComponent> (owner);
    addChildComponent (*mUpdateDialog);
    mCabinetPanel->setMetersVisible (true);

    // Comes after every child is made: setSize() calls resized(), which dereferences the panel,
    // the mixer, its viewport and the update dialog.
    setGuiScale (owner.getGuiScale());
    startTimer (50);
    owner.getEventHandler().addListener (this);
    mMixerViewport->setVisible (true);
    mWarningShown = false;

    // The library may have been read before this view was opened; if not, timerCallback() makes
    // the call later.
    if (isLibraryRead())
        onLibraryReady();

    if (owner.getFilterThread().getState() == 2)
        mCabinetPanel->refreshCabinetMenus();

    owner.addImpulseUpdatedListener (this);
}

SimulationInterface::~SimulationInterface()
{
    traceLog (1, "~SimulationInterface()");
    // Both registrations end before any child goes, so the processor cannot call into a
    // half-destroyed view.
    mProcessor->getEventHandler().removeListener (this);
    mProcessor->removeImpulseUpdatedListener (this);

    mCabinetPanel.reset();
    mMixer.reset();
    mMixerViewport.reset();
    mInfosButton.reset();
    mPresetBox.reset();
    mSaveButton.reset();
    mCompareButton.reset();
    mConvertButton.reset();

    for (auto& button : mSizeButtons)
        button.reset();

    mUpdateDialog.reset();

    // The callback of a dialog still modal holds a safe pointer to this view, so the
    // modal state that the deletion ends later reaches nothing.
    mCurrentWindow.reset();
    stopTimer();
    // The Component base outlives the members, so it has to let go of the style obtained from
    // mLookAndFeel first.
    setLookAndFeel (nullptr);
}

void SimulationInterface::createPresetStrip()
{
    mCompareButton = makeButton ("Compare", *this);
    mCompareButton->setClickingTogglesState (true);
    mCompareOn = mMainTreatment->getCompareState();
    // Without notification, since a click event here would reach buttonClicked() while the view is
    // still being built.
    mCompareButton->setToggleState (mCompareOn, juce::dontSendNotification);
    mCompareButton->setImages (KESTRIN_PICTURE (view_compare_off), KESTRIN_PICTURE (view_compare_on),
                               KESTRIN_PICTURE (view_compare_off_down), KESTRIN_PICTURE (view_compare_on_down));
    addAndMakeVisible (*mCompareButton);

    mSaveButton = makeButton ("Save Button", *this);
    mSaveButton->setClickingTogglesState (false);
    mSaveButton->setToggleState (false, juce::dontSendNotification);
    mSaveButton->setImages (KESTRIN_PICTURE (view_save), KESTRIN_PICTURE (view_save_down));
    addAndMakeVisible (*mSaveButton);

    mPresetBox = std::make_unique<KestrinComboBox> ("Preset Combo Box", true, &mPresetPopupParam);
    mPresetBox->setEditableText (false);
    mPresetBox->setJustificationType (juce::Justification::centredLeft);
    mPresetBox->setTextWhenNothingSelected ({});
    mPresetBox->setTextWhenNoChoicesAvailable ("(no choices)");
    mPresetBox->setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff0d0e10));
    mPresetBox->setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff000000));
    mPresetBox->setColour (juce::ComboBox::buttonColourId, juce::Colour (0xff2a2c31));
    mPresetBox->setColour (juce::ComboBox::textColourId, juce::Colour (0xffe8e2d4));
    mPresetBox->setColour (juce::ComboBox::arrowColourId, juce::Colour (0xffffa020));
    mPresetBox->addListener (this);
    mPresetBox->setDirectory (mPresetFolder);
    mPresetBox->setCurrentFile (mMainTreatment->getCurrentPresetPath());
    mPresetBox->refresh();

    const auto presetName = juce::File (mMainTreatment->getCurrentPresetPath()).getFileNameWithoutExtension();
    mPresetBox->setText (presetName, juce::dontSendNotification);
    // A name of 15 characters gets an empty tooltip; one of 16 or more is repeated there in full.
    mPresetBox->setTooltip (presetName.length() < 16 ? juce::String() : presetName);
    addAndMakeVisible (*mPresetBox);

    mConvertButton = makeButton ("Convert", *this);
    mConvertButton->setClickingTogglesState (false);
    const auto convert = KESTRIN_PICTURE (view_convert);
    // The second picture is the first one at 80 % alpha, so it needs no resource of its own.
    mConvertButton->setImages (convert, withAlphaMultiplied (convert, 0.8f), KESTRIN_PICTURE (view_convert_down));
    mConvertButton->setTooltip ("Convert to quillet preset");
    addAndMakeVisible (*mConvertButton);
}

void SimulationInterface::createMenuButtons()
{
    // The outer index is the GUI size; the inner order is off, on, off pressed, on pressed.
    const std::array<std::array<juce::Image, 4>, 3> sizePictures { {
        { KESTRIN_PICTURE (view_size0_off), KESTRIN_PICTURE (view_size0_on), KESTRIN_PICTURE (view_size0_off_down), KESTRIN_PICTURE (view_size0_on_down) },
        { KESTRIN_PICTURE (view_size1_off), KESTRIN_PICTURE (view_size1_on), KESTRIN_PICTURE (view_size1_off_down), KESTRIN_PICTURE (view_size1_on_down) },
        { KESTRIN_PICTURE (view_size2_off), KESTRIN_PICTURE (view_size2_on), KESTRIN_PICTURE (view_size2_off_down), KESTRIN_PICTURE (view_size2_on_down) },
    } };

    for (int i = 0; i < 3; ++i)
    {
        auto& button = mSizeButtons[(size_t) i];
        button = makeButton ("Size Button" + juce::String (i), *this);
        button->setClickingTogglesState (true);
        button->getProperties().set ("GuiSizeButton", i);
        // JUCE switches off the other buttons of a group when one goes on, but just among children
        // of the same parent.
        button->setRadioGroupId (1);
        const auto& p = sizePictures[(size_t) i];
        button->setImages (p[0], p[1], p[2], p[3]);
        addAndMakeVisible (*button);
    }

    // Reads all three buttons, so it must follow the loop.
    updateGuiSizeButtons();

    mInfosButton = makeButton ("Infos Button", *this);
    mInfosButton->setClickingTogglesState (false);
    mInfosButton->setToggleState (false, juce::dontSendNotification);
    mInfosButton->setImages (KESTRIN_PICTURE (view_infos), KESTRIN_PICTURE (view_infos_down));
    addAndMakeVisible (*mInfosButton);
}

void SimulationInterface::createMixer()
{
    mMixer = std::make_unique<KestrinMixerEditor> (*mProcessor, this);

    mMixerViewport = std::make_unique<KestrinViewport> ("Mixer viewport");
    mMixerViewport->setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::never);
    // Shows the vertical bar alone, when needed; the last two arguments forbid scrolling in a
    // direction whose bar is hidden.
    mMixerViewport->setScrollBarsShown (true, false, false, false);
    // With false the viewport does not own the mixer; mMixer deletes it.
    mMixerViewport->setViewedComponent (mMixer.get(), false);

    auto& bar = mMixerViewport->getVerticalScrollBar();
    bar.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff262626));
    bar.setColour (juce::ScrollBar::trackColourId, juce::Colour (0xff808080));
    bar.setButtonRepeatSpeed (500, 200, 0);
    // Added hidden; the constructor makes it visible once the scale has been applied.
    addChildComponent (*mMixerViewport);
}

void SimulationInterface::updateGuiSizeButtons()
{
    // Sends no notification, so showing the size does not count as choosing it. An index outside 0
    // to 2 leaves all three buttons off.
    for (int i = 0; i < 3; ++i)
        mSizeButtons[(size_t) i]->setToggleState (i == mProcessor->mGuiSizeIndex, juce::dontSendNotification);
}

void SimulationInterface::setGuiScale (float scale)
{
    // Stored before setSize(), because the resized() it triggers reads the scale and the heights
    // set below.
    mfScale = scale;
    mBackgroundImage = getEmbeddedImage ({ KestrinBinary::view_background_jpg, KestrinBinary::view_background_jpgSize });

    // These three scales can be compared exactly, as floats hold them without error. The heights
    // are the reference ones rounded: at 0.75, 770 gives 577.5, so 578, and 250 gives 187.5, so
    // 188. Another scale would keep the heights set before, so a new one needs its own branch.
    if (scale == 0.5f)
        mMixerAreaHeight = 125, mPanelHeight = 385;
    else if (scale == 0.75f)
        mMixerAreaHeight = 188, mPanelHeight = 578;
    else if (scale == 1.0f)
        mMixerAreaHeight = mixerAreaReferenceHeight, mPanelHeight = panelReferenceHeight;

    mScaledWidth = roundHalfEven ((float) mBackgroundImage.getWidth() * scale);
    mScaledHeight = roundHalfEven ((float) mBackgroundImage.getHeight() * scale);
    setSize (mScaledWidth, mScaledHeight);

    // The editor shell holds the view; before it does, the processor's editor is the shell.
    if (auto* shell = getParentComponent())
        shell->setSize (mScaledWidth, mScaledHeight);
    else if (auto* editor = mProcessor->getActiveEditor())
        editor->setSize (mScaledWidth, mScaledHeight);
}

void SimulationInterface::paint (juce::Graphics& g)
{
    g.drawImage (mBackgroundImage, 0, 0, mScaledWidth, mScaledHeight, 0, 0, mBackgroundImage.getWidth(),
                 mBackgroundImage.getHeight());
}

void SimulationInterface::resized()
{
    mCabinetPanel->mfScale = mfScale;
    // Called by hand because setBounds() calls it just when the size changes; the scale must be
    // set before either.
    mCabinetPanel->resized();
    mCabinetPanel->setBounds (0, 0, mScaledWidth, mPanelHeight);

    setScaledDrawableButtonBounds (mCompareButton.get(), 122, 108, 1.0f);
    setScaledDrawableButtonBounds (mSaveButton.get(), 119, 288, 1.0f);
    setScaledBounds (mPresetBox.get(), 104, 240, 136, 20);
    setScaledDrawableButtonBounds (mConvertButton.get(), 113, 199, 1.0f);
    setScaledDrawableButtonBounds (mInfosButton.get(), 1755, 128, 1.0f);

    // The buttons stand 39 reference pixels apart, at x 1755, 1794 and 1833.
    for (int i = 0; i < 3; ++i)
        setScaledDrawableButtonBounds (mSizeButtons[(size_t) i].get(), 1755 + 39 * i, 176, 1.0f);

    mMixer->mfScale = mfScale;
    mMixer->resized();

    // At scale 1 this is x 10, y 771, 1990 - 84 - 10 = 1896 wide and 250 - 6 = 244 high, room for
    // two rows of 120.
    mMixerViewport->setBounds (mixerViewportX, mPanelHeight + scaled (1), mScaledWidth - scaled (84) - mixerViewportX,
                               mMixerAreaHeight - scaled (6));
    const auto thickness = scaled (scrollBarReferenceWidth);
    // A thickness that scales to 0 falls back to the style's default width.
    mMixerViewport->setScrollBarThickness (thickness >= 1 ? thickness : getLookAndFeel().getDefaultScrollbarWidth());
    // One scroll step is one row, the same unit snapMixerToRows() settles on.
    mMixerViewport->setSingleStepSizes (0, scaled (pairRowReferenceHeight));

    // The update dialog stays at half its picture's size at every GUI scale; the 0.5 here and the
    // divisions by 2 must agree. Centring needs the bounds set first.
    mUpdateDialog->mfScale = 0.5f;
    mUpdateDialog->setBounds (0, 0, mUpdateDialogImage.getWidth() / 2, mUpdateDialogImage.getHeight() / 2);
    mUpdateDialog->setCentreRelative (0.5f, 0.5f);
}

//==============================================================================
void SimulationInterface::convertToQuillet()
{
    // True means convert without asking. The flag is set by result 2 of the conversion dialog, in
    // modalWindowFinished().
    if (mProcessor->mConvertQuilletAlerts)
        mProcessor->setQuilletMode (true, false);
    else
        showWindow (14);
}

void SimulationInterface::timerCallback()
{
    mCabinetPanel->setMetersVisible (true);

    // The tick stands in for the constructor's check when the library was not yet read; it stops
    // once mLibraryShown is set.
    if (! mLibraryShown && isLibraryRead())
        onLibraryReady();

    showCabinetWarning();
    mUpdateNotices.showPendingResult();
    mCabinetPanel->updateFromProcessor();
    mMixer->updateFromProcessor();
    snapMixerToRows();

    // Counts 0 to 9 and wraps, one round every 10 x 50 = 500 ms.
    if (++mTickCount >= 10)
        mTickCount = 0;

    if (! mCompareOn)
        stepCompareLongPress();
}

bool SimulationInterface::isLibraryRead() const
{
    // The thread object may not exist, which counts as not read.
    const auto& library = mProcessor->mCabinetListThread;
    return library != nullptr && library->getState() == 2;
}

bool SimulationInterface::isDialogVisible() const
{
    // Both tests are needed: a finished dialog is hidden but stays in mCurrentWindow until the
    // next one replaces it.
    return mCurrentWindow != nullptr && mCurrentWindow->isVisible();
}

void SimulationInterface::showCabinetWarning()
{
    const auto warning = mProcessor->getFirstCabinetWarning();

    // Waits while a warning is up or another dialog is visible, and passes over kinds other than 1
    // and 2.
    if (mWarningShown || isDialogVisible() || (warning.kind != 1 && warning.kind != 2))
        return;

    auto window = std::make_unique<MarbelleMessageWindow> ("Warning", "Warning", KestrinProcess::getCabinetWarningText (warning),
                                                           "Close", juce::Justification::horizontallyJustified);
    window->addButton ("OK");
    window->hideHelpLinks();
    showModalWindow (std::move (window), 12);
    // Must follow showModalWindow(), which clears the flag.
    mWarningShown = true;
}

void SimulationInterface::snapMixerToRows()
{
    const auto step = scaled (pairRowReferenceHeight);
    const auto position = mMixerViewport->getViewPositionY();

    // A step of 0 would make the modulo divide by zero. While the mouse holds the bar the view is
    // left alone, or it would jump under the user's drag.
    if (step <= 0 || position % step == 0 || mMixerViewport->getVerticalScrollBar().isMouseButtonDown())
        return;

    // Goes to the nearest row, a half going down the list. With a step of 120, position 290 has
    // remainder 50 and snaps to 240; position 310 has remainder 70 and snaps to 360.
    const auto remainder = position % step;
    const auto snapped = position - remainder + (remainder >= step / 2 ? step : 0);
    mMixerViewport->setViewPosition (mMixerViewport->getViewPositionX(), snapped);
}

//==============================================================================
void SimulationInterface::showModalWindow (std::unique_ptr<juce::Component> dialog, int windowId)
{
    // A warning that another dialog replaces was not answered: it stays queued and the
    // timer shows it again once the slot is free.
    mWarningShown = false;
    // Raised before the old dialog is deleted by the assignment below, so a late result of that
    // dialog carries an outdated number.
    ++mDialogNumber;
    mCurrentWindow = std::move (dialog);
    addAndMakeVisible (*mCurrentWindow);
    centreComponentInDisplay (mCurrentWindow.get(), 0.5f, 0.5f);

    if (auto* branded = dynamic_cast<MarbelleDialogWindow*> (mCurrentWindow.get()))
        branded->windowShown();

    // The last argument stops JUCE from deleting the dialog when it is dismissed, since
    // mCurrentWindow owns it. JUCE owns the callback.
    mCurrentWindow->enterModalState (true, new ModalCallback (*this, windowId, mDialogNumber), false);
}

bool SimulationInterface::showWindow (int windowType)
{
    // Compares with the front-most modal component because a finished dialog also leaves the
    // pointer set; that one may be replaced.
    if (mCurrentWindow != nullptr && mCurrentWindow.get() == juce::Component::getCurrentlyModalComponent())
        return false;

    switch (windowType)
    {
        // Id 0 has no case in modalWindowFinished(), so closing this dialog just hides it.
        case 9: showModalWindow (std::make_unique<AboutWindow>(), 0); break;
        case 10: showModalWindow (std::make_unique<HotkeysWindow>(), 0); break;
        // Window type and window id are separate numberings: type 14 reports its result under id
        // 15.
        case 14: showModalWindow (std::make_unique<ConvertQuilletWindow>(), 15); break;
        default: break;
    }

    return true;
}

void SimulationInterface::hideCurrentWindow()
{
    // Hides without deleting, because this runs while the dialog's own result is being handled.
    // The next showModalWindow() or the destructor frees it.
    if (mCurrentWindow != nullptr)
        mCurrentWindow->setVisible (false);
}

void SimulationInterface::modalWindowFinished (int windowId, int result)
{
    if (result == -1)
        return;

    hideCurrentWindow();
    // The notices see every result except -1, including those of ids handled below.
    mUpdateNotices.windowFinished (windowId, result);

    switch (windowId)
    {
        case 12:
            // The warning was just looked at when shown; it leaves the queue here, once answered.
            // Clearing the flag lets the next tick show the one behind it.
            mProcessor->popCabinetWarning();
            mWarningShown = false;
            break;

        case 15:
            // Results 1 and 2 both convert, but 2 also skips the question from then on. Another
            // result changes nothing. The choice is saved before the mode switch.
            if (result == 1 || result == 2)
            {
                mProcessor->mConvertQuilletAlerts = result == 2;
                mProcessor->saveConfigFile();
                mProcessor->setQuilletMode (true, false);
            }
            break;

        default:
            break;
    }
}
