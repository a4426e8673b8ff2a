// The simulation view's own controls: the main menu, the GUI size buttons, the preset strip
// (preset box, Save, Compare, Convert) and the log window's shortcut.

#include "editor/SimulationInterface.h"

#include "editor/KestrinEditor.h"
#include "foundation/SharedGlobals.h"
#include "foundation/TraceLog.h"
#include "gui/KestPopupMenu.h"
#include "gui/KestrinComboBox.h"
#include "gui/KestrinDrawableButton.h"
#include "gui/MarbelleLogWindow.h"
#include "gui/MarbelleYesNoMessageWindowLongButtons.h"
#include "gui/WebPages.h"
#include "processor/KestrinProcess.h"

namespace
{
// Full-size dimensions that changeGuiSize multiplies by the chosen scale and a 10% margin before
// comparing them with the monitor. At 0.75 that asks for about 1642 x 842, at 1.0 for 2189 x 1122,
// so a 1920-wide screen brings up the question only for the largest size.
constexpr float referenceWidth = 1990.0f, referenceHeight = 1020.0f;

// A name of 15 characters or fewer gives an empty string, which means no tooltip; from 16
// characters on the whole name is returned.
juce::String tooltipFor (const juce::String& name)
{
    return name.length() < 16 ? juce::String() : name;
}
}

// Dispatches by the button's identity, except for the size buttons, which carry their size index
// in a property and are tested first. A button that matches nothing is only traced.
void SimulationInterface::buttonClicked (juce::Button* button)
{
    traceLog (3, "buttonClicked %s", button->getName().toRawUTF8());

    if (button->getProperties().contains ("GuiSizeButton"))
        changeGuiSize ((int) button->getProperties()["GuiSizeButton"]);
    else if (button == mInfosButton.get())
        showMainMenu();
    else if (button == mSaveButton.get())
        savePresetAs();
    else if (button == mCompareButton.get())
        compareClicked();
    else if (button == mConvertButton.get())
        convertToQuillet();
}

//==============================================================================
void SimulationInterface::showMainMenu()
{
    // Read once, so the three ticks below come from the same value and at most one of them is set
    // even if another thread changes the mode meanwhile.
    const auto mode = giUserIrOffset.load();
    KestPopupMenu alignMenu;
    alignMenu.addItem (14, "Min. phase", true, mode == 0);
    alignMenu.addItem (15, "Min. IR latency", true, mode == 1);
    alignMenu.addItem (16, "Original", true, mode == 2);

    KestPopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    menu.addItem (1, "About");
    menu.addItem (2, "Hotkeys");
    menu.addItem (3, "User Manual");
    menu.addSeparator();
    menu.addItem (4, "Check for updates");
    menu.addSeparator();
    menu.addItem (11, "Select preset directory...");
    menu.addItem (12, "Select user impulse directory...");
    menu.addSubMenu ("Align IR", alignMenu);
    menu.addSeparator();
    menu.addItem (13, "Save logs...");

    // The choice arrives through a callback after this method has returned, when the view may
    // already be deleted, hence the safe pointer instead of a captured this.
    juce::Component::SafePointer<SimulationInterface> self (this);
    menu.showWithOptionalCallback (KestPopupMenu::Options(), juce::ModalCallbackFunction::create ([self] (int itemId) {
                                       if (self != nullptr)
                                           self->mainMenuChosen (itemId);
                                   }),
                                   true);
}

// The ids must match those given in showMainMenu. An id without a case, such as the 0 JUCE reports
// for a dismissed menu, does nothing.
void SimulationInterface::mainMenuChosen (int itemId)
{
    switch (itemId)
    {
        case 1: showWindow (9); break;
        case 2: showWindow (10); break;
        case 3:
WebPages::open (WebPages::address (WebPages::Page::userManual)); break;
        case 4: mUpdateNotices.startUserCheck(); break;
        case 11: choosePresetFolder(); break;
        case 12: mProcessor->chooseUserImpulseFolder(); break;
        case 13: mProcessor->saveLogFile(); break;
        case 14:
        case 15:
        case 16: setIrAlignment (itemId); break;
        default: break;
    }
}

// Turns a menu id into the mode that showMainMenu ticks: 14 gives 0, 15 gives 1 and 16 gives 2.
// Ids and modes have to be changed in both methods together.
void SimulationInterface::setIrAlignment (int menuItemId)
{
    mProcessor->setUserIrOffset (menuItemId == 14 ? 0 : menuItemId == 16 ? 2 : 1);
}

void SimulationInterface::choosePresetFolder()
{
    juce::Component::SafePointer<SimulationInterface> self (this);
    mMainTreatment->choosePresetFolder ([self] (bool chosen) {
        if (self == nullptr || ! chosen)
            return;

        // The configuration is saved after any confirmed choice, even when the folder turns out to
        // be the one already in use.
        self->mProcessor->saveConfigFile();
        const auto folder = self->mMainTreatment->getPresetFolder();

        // Full paths are compared without regard to case, so picking the same folder spelt
        // differently does not make the preset box read its directory again.
        if (! juce::File (folder).getFullPathName().equalsIgnoreCase (juce::File (self->mPresetFolder).getFullPathName()))
        {
            self->mPresetFolder = folder;
            self->mPresetCheckEnabled = false;
            self->mPresetBox->setDirectory (folder);
        }
    });
}

//==============================================================================
void SimulationInterface::changeGuiSize (int sizeIndex)
{
    // Choosing the size already in use ends here, without a question, a configuration save or a
    // host notification.
    if (sizeIndex == mProcessor->mGuiSizeIndex)
        return;

    // The monitor that counts is the one under the centre of the view, which matters when the
    // window spans two screens.
    const auto area = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (getScreenBounds().getCentre());
    // Without a display the area is empty, so sizes 1 and up count as too big and the user is
    // asked rather than the size being applied unasked.
    const auto monitor = area != nullptr ? area->userArea : juce::Rectangle<int>();
    const auto scale = sizeIndex == 0 ? 0.5f : sizeIndex == 1 ? 0.75f : 1.0f;
    // Index 0 is never questioned, so there is always one size the user can return to directly.
    // For the others, exceeding either the width or the height is enough.
    const auto mayNotFit = sizeIndex != 0
                           && (referenceWidth * scale * 1.1f > (float) monitor.getWidth()
                               || referenceHeight * scale * 1.1f > (float) monitor.getHeight());

    if (! mayNotFit)
    {
        applyGuiSize (sizeIndex, scale);
        return;
    }

    mSizeQuestion = std::make_unique<MarbelleYesNoMessageWindowLongButtons> (
        "Size change warning", "Size change warning",
        "The new size may be bigger than your screen size.\nAre you sure you want to change size ?", "No", "Yes");
    addAndMakeVisible (*mSizeQuestion);
    centreComponentInDisplay (mSizeQuestion.get(), 0.5f, 0.5f);

    // The question belongs to the view: closing the editor meanwhile deletes both, and the
    // late callback then finds no view.
    juce::Component::SafePointer<SimulationInterface> self (this);
    // The final false leaves ownership of the dialog with mSizeQuestion; were it true, JUCE would
    // delete the component as well. The callback therefore resets the pointer itself, and copies
    // sizeIndex and scale because the locals are gone by then.
    mSizeQuestion->enterModalState (true, juce::ModalCallbackFunction::create ([self, sizeIndex, scale] (int result) {
                                        if (self == nullptr)
                                            return;

                                        if (self->mSizeQuestion != nullptr)
                                            self->mSizeQuestion->setVisible (false);
                                        self->mSizeQuestion.reset();

                                        // Only the result 1 applies the size. Any other way of
                                        // ending the dialog keeps the old one and puts the size
                                        // buttons back to match it.
                                        if (result == 1)
                                            self->applyGuiSize (sizeIndex, scale);
                                        else
                                            juce::MessageManager::callAsync ([self] {
                                                // Tested a second time, because the view can be
                                                // deleted between the dialog's callback and this
                                                // later message.
                                                if (self != nullptr)
                                                    self->updateGuiSizeButtons();
                                            });
                                    }),
                                    false);
}

// Stores the scale in the view, the processor and the look and feel before setGuiScale runs, so
// that code reading any of them during the resize finds the new value. The buttons are updated
// last, from the stored index.
void SimulationInterface::applyGuiSize (int sizeIndex, float scale)
{
    mfScale = scale;
    mProcessor->mGuiScale = scale;
    mProcessor->mGuiSizeIndex = sizeIndex;
    mProcessor->saveConfigFile();
    mLookAndFeel.get().mfScale = scale;
    setGuiScale (scale);
    updateGuiSizeButtons();

    // JUCE's array returns null for an index out of range, so a processor without parameters skips
    // this block. The gesture changes no value; it only tells the host that a parameter was
    // touched.
    if (auto* parameter = mProcessor->getParameters()[0])
    {
        if (! KestrinEditor::hostSuppressesGestures())
        {
            parameter->beginChangeGesture();
            parameter->endChangeGesture();
        }
    }
}

//==============================================================================
void SimulationInterface::savePresetAs()
{
    // All the follow-up work happens in the callback, which does nothing after a cancelled or
    // failed save or once the view is gone.
    juce::Component::SafePointer<SimulationInterface> self (this);
    mMainTreatment->savePresetAs ([self] (bool saved) {
        if (self == nullptr || ! saved)
            return;

        auto& view = *self;
        const auto folder = view.mMainTreatment->getPresetFolder();

        // The configuration is written only if the preset went to another folder than the one in
        // use.
        if (juce::File (folder) != juce::File (view.mPresetFolder))
        {
            view.mPresetFolder = folder;
            view.mProcessor->saveConfigFile();
        }

        const auto path = view.mMainTreatment->getCurrentPresetPath();
        const auto name = juce::File (path).getFileNameWithoutExtension();
        // The directory is set before the current file, and the refresh comes after both so that
        // it works with the new folder and file.
        view.mPresetBox->setDirectory (view.mPresetFolder);
        view.mPresetBox->setCurrentFile (path);
        view.mPresetBox->refresh();

        // The box's change arrives later and loads the saved file; it is loaded once, here.
        view.mMainTreatment->loadPresetFile (path);
        view.mPresetShownModified = false;
        view.showPresetName (name);
    });
}

// Sets the text without a notification; a notification would reach comboBoxChanged and load the
// preset again. The tooltip is replaced too, so a long name's tooltip does not linger on a short
// one.
void SimulationInterface::showPresetName (const juce::String& name)
{
    mPresetBox->setText (name, juce::dontSendNotification);
    mPresetBox->setTooltip (tooltipFor (name));
}

void SimulationInterface::comboBoxChanged (juce::ComboBox* box)
{
    traceLog (3, "comboBoxChanged %s", box->getName().toRawUTF8());

    if (box == mPresetBox.get())
        loadSelectedPreset();
}

void SimulationInterface::loadSelectedPreset()
{
    const auto path = mPresetBox->getSelectedFile();

    // An empty selection or a folder is no preset: the method leaves before it changes the box,
    // the warnings or the loading mark.
    if (path.isEmpty() || juce::File (path).isDirectory())
        return;

    mPresetLoading = true;
    const auto file = juce::File (path);
    // The extension is cut only if the last dot is not the first character. "Clean.abc" becomes
    // "Clean", while ".abc" keeps its full name instead of becoming empty.
    const auto name = file.getFileName().lastIndexOfChar ('.') > 0 ? file.getFileNameWithoutExtension() : file.getFileName();
    mPresetBox->setText (name, juce::dontSendNotification);

    // Cleared before the load, so warnings left by the previous preset go while those raised by
    // the new one can stay.
    mProcessor->clearCabinetWarnings();

    if (! mMainTreatment->loadPresetFile (path))
    {
        // The settings stay those of the preset loaded before: the box names it again.
        const auto current = mMainTreatment->getCurrentPresetPath();
        mPresetBox->setCurrentFile (current);
        mPresetBox->refresh();
        showPresetName (juce::File (current).getFileNameWithoutExtension());
        return;
    }

    // In Quillet mode the box keeps the text set above, and its tooltip is not touched.
    if (! mProcessor->isQuilletMode())
        showPresetName (name);
}

//==============================================================================
void SimulationInterface::compareClicked()
{
    // stepCompareLongPress marked this press as a long one, so the click stores the compare slot
    // instead of switching the comparison. The toggle state is forced off because the blinking may
    // have left it either way.
    if (mCompareLongPress)
    {
        mCompareLongPress = false;
        mCompareButton->setToggleState (false, juce::dontSendNotification);
        mCompareOn = false;
        mMainTreatment->saveCompareSlot (true);
        return;
    }

    mCompareOn = mCompareButton->getToggleState();
    mMainTreatment->setCompare (mCompareOn);
    repaint();
}

// Must be called repeatedly while the button is held, since each call looks at the time once and
// moves the blinking on by one step. The release is handled by compareClicked.
void SimulationInterface::stepCompareLongPress()
{
    auto& button = *mCompareButton;

    if (! button.isDown())
    {
        if (! button.isOver())
            button.setToggleState (false, juce::dontSendNotification);
        return;
    }

    const auto pressedAt = juce::Desktop::getInstance().getMainMouseSource().getLastMouseDownTime();
    const auto t = (int) (juce::Time::getCurrentTime() - pressedAt).inMilliseconds();

    // Up to one second the press is still an ordinary click. Resetting both blink values here
    // gives each long press the same start.
    if (t < 1000)
    {
        mCompareBlinkElapsed = 0;
        mCompareBlinkLast = 0;
        return;
    }

    // From now on the release counts as a long press, also once the blinking has ended at two
    // seconds.
    mCompareLongPress = true;

    if (t >= 2000)
    {
        button.setToggleState (false, juce::dontSendNotification);
    }
    else if (mCompareBlinkElapsed < 50)
    {
        // Measures the time since the last flip. With a call every 20 ms after a flip at 1020,
        // this gives 20, 40 and 60; the call at 1100 then finds 60, no longer below 50, and flips
        // again.
        mCompareBlinkElapsed = t - mCompareBlinkLast;
    }
    else
    {
        button.setToggleState (! button.getToggleState(), juce::dontSendNotification);
        mCompareBlinkLast = t;
        mCompareBlinkElapsed = 0;
    }
}

//==============================================================================
bool SimulationInterface::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // The letter is tested both as text and as key code, because with Ctrl held the text character
    // need not be a plain L. The key's description is a second way to recognise the same
    // combination.
    const auto mods = key.getModifiers();
    const auto character = key.getTextCharacter();
    const auto isShortcut = (mods.isCtrlDown() && mods.isShiftDown() && mods.isAltDown()
                             && (character == 'l' || character == 'L' || key.getKeyCode() == 'L'))
                            || key.getTextDescription() == "ctrl + shift + alt + L";

    // False lets the key travel on to other listeners and to the host.
    if (! isShortcut)
        return false;

    // The log window opens also while no dialog shows; never over the front-most dialog.
    if (mCurrentWindow == nullptr || ! isDialogVisible()
        || mCurrentWindow.get() != juce::Component::getCurrentlyModalComponent())
        showModalWindow (std::make_unique<MarbelleLogWindow> ("Log Window", "Log file", getTraceLogText(), "Close"), 0);

    // The shortcut counts as handled even if the front-most dialog kept the log window from
    // opening.
    return true;
}
