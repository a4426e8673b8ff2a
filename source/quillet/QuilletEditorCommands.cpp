// The Quillet view's commands: the main menu, the GUI sizes, the conversion to the simulation
// view, the keys and the dialog slot.
#include "quillet/QuilletEditor.h"

#include "editor/EditorModalComponentManager.h"
#include "foundation/TraceLog.h"
#include "gui/AboutWindow.h"
#include "gui/HotkeysWindow.h"
#include "gui/KestrinDrawableButton.h"
#include "gui/KestrinLookAndFeel.h"
#include "gui/KestrinComboBox.h"
#include "gui/MarbelleDialogWindow.h"
#include "gui/MarbelleLogWindow.h"
#include "gui/MarbelleMessageWindow.h"
#include "gui/MarbelleYesNoMessageWindowLongButtons.h"
#include "gui/WebPages.h"
#include "processor/KestrinProcess.h"
#include "processor/MainTreatment.h"

namespace
{
// The position in this table is the size index used throughout: menu ids 13 to 15 and the size
// warning ids both carry it as an offset. All three values are exact in binary floating point, so
// sizeIndexOf() can compare with ==.
constexpr float guiScales[] { 0.5f, 0.75f, 1.0f };
constexpr int cabinetWarningWindow = 12;
// The ids 20 to 22 are taken by this warning; a new dialog with its own id must stay clear of them
// and of 12.
constexpr int sizeWarningWindow = 20;   // + the size index asked about

// Returns -1 for a scale that is not in the table; buildMainMenu() then ticks none of the three
// sizes.
int sizeIndexOf (float scale) noexcept
{
    for (int i = 0; i < 3; ++i)
        if (scale == guiScales[i])
            return i;

    return -1;
}
}

//==============================================================================
juce::PopupMenu QuilletEditor::buildMainMenu() const
{
    const auto current = sizeIndexOf (mfScale);
    juce::PopupMenu sizes;
    sizes.addItem (13, "S", true, current == 0);
    sizes.addItem (14, "M", true, current == 1);
    sizes.addItem (15, "XL", true, current == 2);

    juce::PopupMenu menu;
    menu.addItem (1, "About");
    menu.addItem (2, "Hotkeys");
    menu.addItem (3, "User Manual");
    menu.addSeparator();
    menu.addItem (4, "Check for updates");
    menu.addSeparator();
    menu.addItem (11, "Select preset directory...");
    menu.addItem (12, "Select user impulse directory...");
    menu.addSeparator();
    menu.addSubMenu ("Change Size", sizes);
    menu.addSeparator();
    menu.addItem (16, "Save logs...");
    return menu;
}

void QuilletEditor::showMainMenu()
{
    // The menu answers later, when the view may already be deleted. The safe pointer turns null in
    // that case and the choice is dropped.
    juce::Component::SafePointer<QuilletEditor> self (this);
    buildMainMenu().showMenuAsync (juce::PopupMenu::Options().withMousePosition(),
                                   [self] (int id)
                                   {
                                       if (self != nullptr)
                                           self->runMainMenuChoice (id);
                                   });
}

// The ids must match those given in buildMainMenu(). A menu dismissed without a choice reports 0,
// which ends in the default case.
void QuilletEditor::runMainMenuChoice (int id)
{
    switch (id)
    {
        case 1: showModalWindow (std::make_unique<AboutWindow>(), 0); break;
        case 2: showModalWindow (std::make_unique<HotkeysWindow>(), 0); break;
        case 3: WebPages::open (WebPages::address (WebPages::Page::userManual)); break;
        case 4: mUpdateNotices.startUserCheck(); break;
        case 11:
        {
            // The callback can outlive the view as well, so it goes through a safe pointer and
            // tests it before it touches any member.
            juce::Component::SafePointer<QuilletEditor> self (this);
            mMainTreatment->choosePresetFolder ([self] (bool chosen)
            {
                if (self == nullptr || ! chosen)
                    return;

                self->mProcessor->saveConfigFile();
                const juce::File folder (self->mMainTreatment->getPresetFolder());

                // The box is pointed at a new directory just when the folder differs from the one
                // remembered. The preset check goes off with the change, and presetChosen() turns
                // it on again after a successful load.
                if (folder != self->mPresetFolder)
                {
                    self->mPresetFolder = folder;
                    self->mPresetCheckEnabled = false;
                    self->mPresetBox->setDirectory (folder.getFullPathName());
                }
            });
            break;
        }
        case 12: mProcessor->chooseUserImpulseFolder(); break;
        case 13:
        case 14:
        case 15: changeGuiSize (id - 13); break;
        case 16: mProcessor->saveLogFile(); break;
        default: break;
    }
}

//==============================================================================
bool QuilletEditor::sizeFitsMonitor (float scale, juce::Rectangle<int> monitor) const
{
    // Without a room picture a strip counts as 1099 x 1260. An unlinked pair shows both strips and
    // needs twice the width. The monitor must exceed the view by a tenth: a linked view at scale 1
    // then asks for 1208.9 x 1386, an unlinked one for 2417.8 x 1386.
    const auto strip = mCurrentRoomImage[0].isValid() ? mCurrentRoomImage[0].getBounds()
                                                       : juce::Rectangle<int> (1099, 1260);
    const auto width = (float) strip.getWidth() * (mProcessor->isPairLinked (0) ? 1.0f : 2.0f);
    return (float) monitor.getWidth() >= width * scale * 1.1f && (float) monitor.getHeight() >= (float) strip.getHeight() * scale * 1.1f;
}

void QuilletEditor::changeGuiSize (int sizeIndex)
{
    if (! juce::isPositiveAndBelow (sizeIndex, 3))
        return;

    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds());

    // The smallest size is applied without a question, and so is any size when no display is found
    // for the view.
    if (sizeIndex > 0 && display != nullptr && ! sizeFitsMonitor (guiScales[sizeIndex], display->userArea))
    {
        // The dialog answers later, so the size asked about travels in the window id: index 2
        // gives id 22, and modalWindowFinished() subtracts 20 again before it calls
        // applyGuiSize().
        showModalWindow (std::make_unique<MarbelleYesNoMessageWindowLongButtons> (
                             "Size change warning", "Size change warning",
                             "The new size may be bigger than your screen size.\nAre you sure you want to change size ?", "No", "Yes"),
                         sizeWarningWindow + sizeIndex);
        return;
    }

    applyGuiSize (sizeIndex);
}

// Expects an index of 0 to 2, which changeGuiSize() has checked. The processor gets the new values
// before the config is saved, and the look and feel gets its scale before setEditorScale() lays
// the children out.
void QuilletEditor::applyGuiSize (int sizeIndex)
{
    const auto scale = guiScales[sizeIndex];
    mProcessor->mGuiScale = scale;
    mProcessor->mGuiSizeIndex = sizeIndex;
    mProcessor->saveConfigFile();
    mLookAndFeel->mfScale = scale;
    setEditorScale (scale);
    // The gesture begins and ends without a value change, so listeners are notified but the
    // parameter keeps its value. The array returns null when there are no parameters.
    if (auto* first = mProcessor->getParameters()[0])
    {
        first->beginChangeGesture();
        first->endChangeGesture();
    }
}

//==============================================================================
void QuilletEditor::convertToSimulation()
{
    // The listener and the timer go first because leaving the Quillet mode can replace this view.
    // The mode change stays the last statement, with no member used after it.
    mConvertButton->removeListener (this);
    stopTimer();
    mProcessor->setQuilletMode (false, false);
}

void QuilletEditor::presetChosen()
{
    const auto path = mPresetBox->getSelectedFile();

    if (path.isEmpty() || juce::File (path).isDirectory())
        return;

    // Marks the load as running until the box names the right preset again, on success as on
    // failure. Earlier cabinet warnings are dropped before the load, not after it, so that those
    // the load itself queues are kept.
    mPresetLoading = true;
    mProcessor->clearCabinetWarnings();
    if (! mMainTreatment->loadPresetFile (path))
    {
        // The preset in force stays: the box names it again.
        showPresetName (mMainTreatment->getCurrentPresetPath(), juce::dontSendNotification);
        mPresetLoading = false;
        mPresetShownModified = false;
        return;
    }

    // A preset of the simulation mode: the shell is about to replace this view.
    if (! mProcessor->isQuilletMode())
        return;

    showPresetName (path, juce::dontSendNotification);
    mPresetLoading = false;
    mPresetShownModified = false;
    mPresetCheckEnabled = true;
    repaint();
}

void QuilletEditor::showPresetName (const juce::String& path, juce::NotificationType notification)
{
    const auto name = juce::File (path).getFileNameWithoutExtension();
    // A name of 16 characters or more is repeated as the tooltip; a shorter one clears the tooltip
    // left by the preset before.
    mPresetBox->setTooltip (name.length() >= 16 ? name : juce::String());
    mPresetBox->setText (name, notification);
}

void QuilletEditor::savePresetClicked()
{
    juce::Component::SafePointer<QuilletEditor> self (this);
    mMainTreatment->savePresetAs ([self] (bool saved)
    {
        if (self == nullptr || ! saved)
            return;

        const juce::File folder (self->mMainTreatment->getPresetFolder());

        // Saving into another folder makes that folder the remembered one, and the config is
        // written just for such a change.
        if (folder != self->mPresetFolder)
        {
            self->mPresetFolder = folder;
            self->mProcessor->saveConfigFile();
        }

        const auto path = self->mMainTreatment->getCurrentPresetPath();
        // The name is set last, so it stands over any text the two calls before it may have put
        // into the box.
        self->mPresetBox->setCurrentFile (path);
        self->mPresetBox->refresh();
        self->showPresetName (path, juce::dontSendNotification);
        self->mPresetShownModified = false;
    });
}

bool QuilletEditor::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    const auto mods = key.getModifiers();
    const auto code = key.getKeyCode();
    // Codes from 256 upwards belong to special keys and are not treated as characters. Both cases
    // of the letter match.
    const auto isF = code == 102 || (code < 256 && juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) code) == 'f');

    if (mods.isCtrlDown() && ! mods.isShiftDown() && ! mods.isAltDown() && isF)
    {
        // Ctrl+F opens the cabinet list in both strips and selects the whole search text, so that
        // typing replaces it.
        setFlyCaseMode (0, 2);
        setFlyCaseMode (1, 2);
        mSearchField->setHighlightedRegion ({ 0, mSearchField->getTotalNumChars() });
        mSearchField->grabKeyboardFocus();
        return true;
    }

    // With Ctrl held the text character may not be the plain letter, so the key code and the key's
    // description are tried too.
    const auto character = juce::CharacterFunctions::toLowerCase (key.getTextCharacter());
    const auto isL = character == 'l' || (code < 256 && juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) code) == 'l');

    if ((mods.isCtrlDown() && mods.isShiftDown() && mods.isAltDown() && isL)
        || key.getTextDescription() == "ctrl + shift + alt + L")
    {
        // The log opens also when no dialog is showing; never over a dialog in front.
        if (! isDialogInFront())
            showModalWindow (std::make_unique<MarbelleLogWindow> ("Log Window", "Log file", getTraceLogText(), "Close"), 0);

        return true;
    }

    return false;
}

//==============================================================================
bool QuilletEditor::isDialogInFront() const
{
    // A finished dialog stays in mCurrentWindow, hidden, until the next one replaces it. A
    // non-null pointer alone therefore does not mean that a dialog is open.
    return mCurrentWindow != nullptr && mCurrentWindow.get() == juce::Component::getCurrentlyModalComponent();
}

void QuilletEditor::showModalWindow (std::unique_ptr<juce::Component> window, int windowId)
{
    // A cabinet warning that another dialog replaces stays queued and shows again later.
    mWarningShown = false;
    // The number goes up before the assignment below, which deletes the former dialog, so the
    // callbacks of two dialogs carry different numbers.
    ++mDialogNumber;
    mCurrentWindow = std::move (window);
    addAndMakeVisible (*mCurrentWindow);
    centreComponentInDisplay (mCurrentWindow.get(), 0.5f, 0.5f);

    if (auto* branded = dynamic_cast<MarbelleDialogWindow*> (mCurrentWindow.get()))
        branded->windowShown();

    // The modal manager takes ownership of the callback object. The last argument is false because
    // mCurrentWindow owns the window itself.
    mCurrentWindow->enterModalState (true, new EditorModalComponentManager<QuilletEditor> (*this, windowId, mDialogNumber), false);
}

void QuilletEditor::showCabinetWarning()
{
    mUpdateNotices.showPendingResult();
    // Read after the pending update result has had its turn, so a dialog opened by that call
    // counts as visible and the warning waits.
    const auto warning = mProcessor->getFirstCabinetWarning();
    const auto dialogVisible = mCurrentWindow != nullptr && mCurrentWindow->isVisible();

    if (mWarningShown || dialogVisible || (warning.kind != 1 && warning.kind != 2))
        return;

    auto window = std::make_unique<MarbelleMessageWindow> ("Warning", "Warning", KestrinProcess::getCabinetWarningText (warning),
                                                           "Close", juce::Justification::horizontallyJustified);
    window->addButton ("OK");
    window->hideHelpLinks();
    showModalWindow (std::move (window), cabinetWarningWindow);
    // Must follow showModalWindow(), which resets the flag.
    mWarningShown = true;
}

void QuilletEditor::modalWindowFinished (int windowId, int result)
{
    // A dialog closed from outside (-1) has hidden itself.
    if (result == -1)
        return;

    if (mCurrentWindow != nullptr)
        mCurrentWindow->setVisible (false);

    // The update notices see the id and result of each dialog that gets this far, before the view
    // handles its own ids.
    mUpdateNotices.windowFinished (windowId, result);

    if (windowId == cabinetWarningWindow)
    {
        // The warning leaves the queue once its dialog is answered, so the next
        // showCabinetWarning() finds the one behind it.
        mProcessor->popCabinetWarning();
        mWarningShown = false;
    }

    if (windowId >= sizeWarningWindow && windowId < sizeWarningWindow + 3 && result == 1)
        applyGuiSize (windowId - sizeWarningWindow);
}
