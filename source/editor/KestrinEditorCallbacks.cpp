/*
 * Turns user input on the editor's controls into parameter writes and brings the dependent covers,
 * pictures and flags up to date. Writes go through setParameterValue, which addresses the
 * processor's current instance unless told otherwise, and holding shift repeats many of them for
 * the partner instance. Display updates follow the write because several of them read the
 * parameter back. Filter controls take another route: their settings go to the filter thread, and
 * the host is then sent an empty gesture. Wheel moves over a picture are passed on to the matching
 * box or arrow button.
 */
#include "editor/KestrinEditor.h"

#include "editor/PanelPictures.h"
#include "foundation/DefinitionTables.h"
#include "foundation/RowMapping.h"
#include "foundation/TraceLog.h"
#include "gui/KestrinComboBox.h"
#include "gui/KestrinDrawableButton.h"
#include "gui/KestrinHideComponent.h"
#include "gui/KestrinImagesButton.h"
#include "gui/KestrinSlider.h"
#include "processor/KestrinProcess.h"

namespace
{
bool shiftHeld()
{
    return juce::ModifierKeys::currentModifiers.isShiftDown();
}

// Controls carry their row in the "NumParam" property. A control without it gives -1, which the
// range tests in the callers reject.
int boundRow (const juce::Component& c)
{
    const auto& value = c.getProperties()["NumParam"];
    return value.isVoid() ? -1 : (int) value;
}
}

//==============================================================================
bool KestrinEditor::hostSuppressesGestures()
{
    return juce::File (juce::PluginHostType::getHostPath()).getFileName().containsIgnoreCase ("reaper");
}

int KestrinEditor::hostIndex (int row, int instance) const noexcept
{
    // Rows below numGlobalRows exist once and ignore the instance. The others repeat every
    // numLineRows, so a line row of instance 2 lies 2 * numLineRows above the same row of instance
    // 0.
    return row < numGlobalRows ? row : numLineRows * instance + row;
}

void KestrinEditor::setParameterValue (int row, float value, int instance)
{
    // Any negative instance stands for the current one, which is why callers pass -1.
    if (instance < 0)
        instance = mProcessor->mCurrentInstance;

    const int index = hostIndex (row, instance);
    auto* parameter = mProcessor->getParameters()[index];
    // JUCE's array lookup gives null for an index out of range, so such a row writes nothing.
    if (parameter == nullptr)
        return;

    const bool gestures = ! hostSuppressesGestures();

    // The value has to be normalised to 0..1. Each write forms a gesture of its own, so a slider
    // drag reaches the host as a series of short ones.
    if (gestures)
        parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (value);
    if (gestures)
        parameter->endChangeGesture();
}

float KestrinEditor::getParameterValue (int row) const
{
    return mProcessor->getParameter (hostIndex (row, mProcessor->mCurrentInstance));
}

// Returns null for rows without a cover. writeRowSwitch uses the result unchecked, so each row it
// passes must have a case here.
KestrinHideComponent* KestrinEditor::getHideComponent (int row) const
{
    switch (row)
    {
        case rowPwAmpOnOff:  return mPowerAmpHide;
        case rowMikingOnOff: return mMikingHide;
        case rowEqOnOff:     return mEqHide;
        case rowExcOnOff:    return mExciterHide;
        case rowCompOnOff:   return mCompHide;
        case rowRevOnOff:    return mReverbHide;
        default:             return nullptr;
    }
}

void KestrinEditor::readSectionFlags()
{
    mEqOn = getParameterValue (rowEqOnOff) != 0.0f;
    mExciterOn = getParameterValue (rowExcOnOff) != 0.0f;
    mCompOn = getParameterValue (rowCompOnOff) != 0.0f;
    mReverbOn = getParameterValue (rowRevOnOff) != 0.0f;
}

//==============================================================================
void KestrinEditor::setPowerAmpSectionVisible (bool on)
{
    mPowerAmpHide->setVisible (! on);
    for (juce::Component* c : { (juce::Component*) mPowerAmpImage, (juce::Component*) mPowerAmpModelBox,
                                (juce::Component*) mArrowButtons[0], (juce::Component*) mArrowButtons[1] })
        c->setVisible (on);
    // Has to run last, because updatePresenceCover reads the visibility of mPowerAmpHide set
    // above.
    updatePresenceCover();
}

void KestrinEditor::updatePresenceCover()
{
    // Models are stored in steps of 0.125, so models 0 to 3 (at most 0.375) are covered and model
    // 4, at exactly 0.5, is not.
    const bool covered = ! mPowerAmpHide->isVisible() && getParameterValue (rowPwAmpModel) < 0.5f;
    mPresenceHide->setVisible (covered);
    mPowerAmpPresenceSlider->setValueBoxHidden (covered);
    mPowerAmpPresenceSlider->updateValueBoxVisibility();
}

void KestrinEditor::showPowerAmpModel (int model)
{
    const auto picture = PanelPictures::powerAmpModel (model);
    if (! (mPowerAmpImage->getImage() == picture))
    {
        mPowerAmpImage->setImage (picture);
        mPowerAmpImage->repaint();
    }
}

void KestrinEditor::setRoom (int room)
{
    mMicPositioner->setRoomImage (PanelPictures::room (room));
}

void KestrinEditor::filterTail()
{
    mFilterThread->requestUpdate (true);
    markStateChanged();
}

// Begins and ends a gesture on parameter 0 without changing a value, which gives the host a signal
// for changes made outside the parameters, such as the filter settings.
void KestrinEditor::markStateChanged()
{
    auto* parameter = mProcessor->getParameters()[0];
    if (parameter == nullptr || hostSuppressesGestures())
        return;

    parameter->beginChangeGesture();
    parameter->endChangeGesture();
}

void KestrinEditor::stepComboBox (KestrinComboBox& box, int delta)
{
    if (! box.isVisible() || ! box.isEnabled())
        return;

    // Wraps within ids 1 to 8: from 8 a step up gives 1, and from 1 a step down gives 0 and so 8.
    // The change is sent asynchronously, so comboBoxChanged writes the parameter after this
    // returns.
    int id = box.getSelectedId() + delta;
    if (id < 1)
        id = 8;
    else if (id > 8)
        id = 1;
    box.setSelectedId (id, juce::sendNotificationAsync);
}

//==============================================================================
void KestrinEditor::sliderValueChanged (juce::Slider* slider)
{
    traceLog (3, "sliderValueChanged %s", slider->getName().toRawUTF8());
    const int row = boundRow (*slider);
    if (! juce::isPositiveAndBelow (row, numRows))
        return;

    if (auto* knob = dynamic_cast<KestrinSlider*> (slider))
        knob->setValueBoxShown (true);

    const auto& info = parameterInfos[(size_t) row];
    // Scales to 0..1 by the row's range: a slider from -12 to 12 with a range of 24, standing at
    // 6, gives 18 / 24 = 0.75.
    const auto value = (float) ((slider->getValue() - slider->getMinimum()) / info.range);

    setParameterValue (row, value, -1);
    // Global rows share one index between instances, so a partner write would just repeat the
    // first one.
    if (shiftHeld() && row >= numGlobalRows)
        setParameterValue (row, value, partnerInstance());
}

void KestrinEditor::writeRowSwitch (juce::Button& button, int row)
{
    const float value = button.getToggleState() ? 1.0f : 0.0f;
    // The parameter is written before the switch below, since readSectionFlags reads the values
    // back.
    setParameterValue (row, value, -1);
    if (shiftHeld())
        setParameterValue (row, value, partnerInstance());

    switch (row)
    {
        case rowPwAmpOnOff:
            setPowerAmpSectionVisible (value != 0.0f);
            break;
        case rowMikingOnOff:
        case rowExcOnOff:
        case rowCompOnOff:
        case rowRevOnOff:
            getHideComponent (row)->setVisible (value == 0.0f);
            readSectionFlags();
            updateSectionCovers();
            if (row == rowMikingOnOff)
                updateCabinetOverlay();
            break;
        case rowMikingFrontBack:
            if (mMicPositioner->miFrontBack != (int) value)
            {
                mMicPositioner->miFrontBack = (int) value;
                mMicPositioner->updateLayout();
            }
            break;
        default:
            break;
    }
}

void KestrinEditor::buttonClicked (juce::Button* button)
{
    traceLog (3, "buttonClicked %s", button->getName().toRawUTF8());

    // Buttons with a branch of their own are compared by pointer. The row binding is tried at the
    // end, so it applies to whatever is left over.
    if (button == mGuitarFilter || button == mBassFilter || button == mUserFilter)
    {
        mFilterThread->setTypeFilter (button == mGuitarFilter ? 0 : (button == mBassFilter ? 1 : 2), button->getToggleState());
        filterTail();
    }
    else if (button == mComputerFilter)
    {
        mFilterThread->setLocationFilter (0, button->getToggleState());
        filterTail();
    }
    else if (button == mClearSearchButton)
    {
        mClearSearchButton->setImages (PanelPictures::magnifier(), PanelPictures::magnifier());
        setScaledBounds (mClearSearchButton, 589, 177, 19, 19);
        mSearchField->clear();
        mSearchField->repaint();
        mFilterThread->setSearchText ({});
        filterTail();
    }
    else if (button == mFavouriteButton)
    {
        toggleFavourite();
    }
    else if (button == mInfoButton || button == mInfoBackButton)
    {
        setCabinetDetailsVisible (button == mInfoButton);
    }
    else if (button == mArrowButtons[0] || button == mArrowButtons[1])
    {
        stepComboBox (*mPowerAmpModelBox, button == mArrowButtons[0] ? -1 : 1);
    }
    else if (button == mArrowButtons[4] || button == mArrowButtons[5])
    {
        stepComboBox (*mMicBox, button == mArrowButtons[4] ? -1 : 1);
    }
    else if (button == mArrowButtons[2] || button == mArrowButtons[3])
    {
        selectCabinetByIndex (mSelectedListIndex + (button == mArrowButtons[2] ? -1 : 1));
    }
    else if (button == mPowerAmpLinkButton)
    {
        mProcessor->setPowerAmpLinked (button->getToggleState(), true);
    }
    else if (button == mEqExpandButton)
    {
        updateEqExpanded();
    }
    else if (button == mEqOnOffButton || button == mEqModeSwitch)
    {
        const auto on = (float) mEqOnOffButton->getValue();
        const int mode = juce::roundToInt (mEqModeSwitch->getValue());
        setParameterValue (rowEqOnOff, on, -1);
        // Modes 0, 1 and 2 become 0, 0.5 and 1. The expanded view goes with mode 2, so any other
        // mode closes it; the button is reset silently, which is why updateEqExpanded is called by
        // hand.
        setParameterValue (rowEqMode, (float) mode * 0.5f, -1);
        if (mode != 2)
        {
            mEqExpandButton->setValue (0.0, juce::dontSendNotification);
            updateEqExpanded();
        }
        mEqOn = on != 0.0f;
        updateSectionCovers();
        updateEqBackground();
    }
    else if (std::find (mEqBandOnButtons.begin(), mEqBandOnButtons.end(), button) != mEqBandOnButtons.end())
    {
        // All six bands are written whichever button was clicked, which needs their rows to follow
        // rowEqBandOn0 without gaps.
        for (int i = 0; i < 6; ++i)
            setParameterValue (rowEqBandOn0 + i, mEqBandOnButtons[(size_t) i]->getValue() != 0.0 ? 1.0f : 0.0f, -1);
        for (size_t i = 0; i < 6; ++i)
            mEqBandOn[i] = mEqBandOnButtons[i]->getValue() != 0.0;
        updateSectionCovers();
    }
    else if (button == mLowTypeSwitch)
    {
        setParameterValue (rowEqLowType, (float) mLowTypeSwitch->getValue() * 0.25f, -1);
    }
    else if (button == mHighTypeSwitch)
    {
        setParameterValue (rowEqHighType, (float) mHighTypeSwitch->getValue() * 0.25f, -1);
    }
    else if (const int row = boundRow (*button); juce::isPositiveAndBelow (row, numRows))
    {
        writeRowSwitch (*button, row);
    }
}

void KestrinEditor::comboBoxChanged (juce::ComboBox* box)
{
    traceLog (3, "comboBoxChanged %s", box->getName().toRawUTF8());

    if (box == mPowerAmpModelBox)
    {
        const int id = box->getSelectedId();
        if (id == 0)
            return;

        const int model = id - 1;
        // Multiples of 0.125 are exact as floats, so the comparison below is reliable: id 4 gives
        // model 3 and 0.375. Without a change neither instance is written, even with shift held.
        const float value = (float) model * 0.125f;
        if (value != getParameterValue (rowPwAmpModel))
        {
            setParameterValue (rowPwAmpModel, value, -1);
            showPowerAmpModel (model);
            if (shiftHeld())
                setParameterValue (rowPwAmpModel, value, partnerInstance());
        }

        updatePresenceCover();
        repaint (scaledArea (390, 120, 180, 168));
    }
    else if (box == mMicBox)
    {
        const int id = box->getSelectedId();
        if (id == 0)
            return;

        const float value = (float) (id - 1) * 0.125f;
        if (value != getParameterValue (rowMikingMicrophone))
        {
            setParameterValue (rowMikingMicrophone, value, -1);
            showMicrophone (id - 1);
            repaint (scaledArea (526, 520, 106, 116));
            if (shiftHeld())
                setParameterValue (rowMikingMicrophone, value, partnerInstance());
        }
    }
    else if (box == mCabBox)
    {
        // the box's id value, not getSelectedId (which is 0 when no item has that id)
        const int id = (int) mCabBox->getSelectedIdAsValue().getValue();
        // This entry is a command and not a cabinet, so the box gets the current name back before
        // the folder choice starts.
        if (id == SubMenuComboBox::topEntryId)
        {
            mCabBox->setText (currentEntry().name, juce::dontSendNotification);
            mProcessor->chooseUserImpulseFolder();
        }
        else if (id >= 1)
        {
            selectCabinetByIndex (id - 1);
        }
    }
    else if (box == mReverbTypeBox)
    {
        const int id = box->getSelectedId();
        if (id == 0)
            return;

        // Ten rooms are spread over 0..1: id 1 gives 0, id 4 gives about 0.333 and id 10 gives 1.
        setParameterValue (rowRevRoom, (float) (id - 1) / 9.0f, -1);
        setRoom (id - 1);
        updateSectionCovers();
    }
}

void KestrinEditor::micPositionChanged (MicPositioner* changed)
{
    // Rows 12 and 13 are plain numbers here, so a change to the row order has to be carried over
    // by hand.
    setParameterValue (12, changed->mfDistance, -1);
    setParameterValue (13, changed->mfCenter, -1);

    if (shiftHeld())
    {
        setParameterValue (12, changed->mfDistance, partnerInstance());
        setParameterValue (13, changed->mfCenter, partnerInstance());
    }
}

void KestrinEditor::textEditorTextChanged (juce::TextEditor& editor)
{
    if (&editor != mSearchField)
        return;

    mFilterThread->setSearchText (editor.getText());
    mFilterThread->requestUpdate (true);

    const auto icon = editor.isEmpty() ? PanelPictures::magnifier() : PanelPictures::cross();
    mClearSearchButton->setImages (icon, icon);
    // The magnifier of 19 units and the cross of 15 share a centre: 589 + 9.5 and 591 + 7.5 are
    // both 598.5, so the icon changes without shifting.
    if (editor.isEmpty())
        setScaledBounds (mClearSearchButton, 589, 177, 19, 19);
    else
        setScaledBounds (mClearSearchButton, 591, 179, 15, 15);

    markStateChanged();
}

//==============================================================================
void KestrinEditor::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    juce::ComboBox* box = nullptr;

    if (event.eventComponent == mPowerAmpImage)
        box = mPowerAmpModelBox;
    else if (event.eventComponent == mMicImage)
        box = mMicBox;
    else if (event.eventComponent == mCabMenuImage)
        box = mCabBox;

    if (box == nullptr || ! box->isShowing() || ! box->isEnabled())
        return;

    if (box == mCabBox)
    {
        if (wheel.deltaY == 0.0f)
            return;
        // Wheel up acts as the previous arrow and wheel down as the next, so the change takes the
        // same path through buttonClicked and selectCabinetByIndex as a click, wrap included.
        mArrowButtons[wheel.deltaY > 0.0f ? 2 : 3]->triggerClick();
        return;
    }

    // The cast relies on the cabinet box having returned above; the two boxes left are the ones
    // buttonClicked also passes as KestrinComboBox.
    stepComboBoxByWheel (static_cast<KestrinComboBox&> (*box), wheel.deltaY);
}
