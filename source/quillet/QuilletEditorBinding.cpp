// The Quillet view's two-way binding: control writes with their mirrors, and the 50 ms timer
// that pulls host values, drives the meters and marks a modified preset.

#include "quillet/QuilletEditor.h"

#include "foundation/DefinitionTables.h"
#include "foundation/RowMapping.h"
#include "foundation/TraceLog.h"
#include "gui/BackgroundSlider.h"
#include "gui/KestrinAnimImage.h"
#include "gui/KestrinComboBox.h"
#include "gui/KestrinDrawableButton.h"
#include "gui/KestrinRotaryVuMeter.h"
#include "gui/KestrinVUMeter.h"
#include "gui/PowerAmpSlider.h"
#include "gui/SubMenuComboBox.h"
#include "processor/KestrinProcess.h"
#include "processor/MainTreatment.h"
#include "quillet/QuilletPictures.h"

namespace
{
/** The strip whose member of the pair is c, or -1. */
template <typename Pointer>
int stripOf (const juce::Component* c, Pointer (&pair)[2])
{
    // Null members are skipped, so a null c gives -1 instead of matching a control that does not
    // exist.
    for (int s = 0; s < 2; ++s)
        if (pair[s] != nullptr && c == pair[s])
            return s;

    return -1;
}

// The rounded span is used as a divisor in writeSliderRow, so a slider passed here needs a span
// that rounds to at least 1.
float widthOf (const juce::Slider& slider)
{
    return (float) juce::roundToInt (slider.getMaximum() - slider.getMinimum());
}
}

// Rows below numGlobalRows ignore the strip, so both strips share one host parameter there. Other
// rows keep their own number on strip 0 and move up by numLineRows per further strip.
// isPresetModified passes an instance number as the strip.
int QuilletEditor::hostIndex (int strip, int row) noexcept
{
    return row < numGlobalRows ? row : strip * numLineRows + row;
}

float QuilletEditor::getStripParameter (int strip, int row)
{
    return mProcessor->getParameter (hostIndex (strip, row));
}

bool QuilletEditor::hostTakesGestures()
{
    return ! juce::File (juce::PluginHostType::getHostPath()).getFileName().containsIgnoreCase ("reaper");
}

// Takes an index from hostIndex and a value already scaled to 0..1. JUCE's array gives null for an
// index outside the list, so such a write is dropped.
void QuilletEditor::writeParameter (int index, float value)
{
    auto* parameter = mProcessor->getParameters()[index];

    if (parameter == nullptr)
        return;

    if (! hostTakesGestures())
    {
        parameter->setValueNotifyingHost (value);
        return;
    }

    // The pair tells the host where a user change begins and ends, which automation recording
    // relies on. Each call is a complete gesture, so one slider drag yields a series of them.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (value);
    parameter->endChangeGesture();
}

void QuilletEditor::sliderValueChanged (juce::Slider* slider)
{
    traceLog (3, "sliderValueChanged %s", slider->getName().toRawUTF8());

    // The cell holding the slider supplies both strip and row. A slider that is not in the table
    // changes no parameter here.
    for (int s = 0; s < 2; ++s)
        for (int row = 0; row < numRows; ++row)
            if (mParamControls[s][row] == slider)
            {
                writeSliderRow (s, row, *slider);
                return;
            }
}

void QuilletEditor::writeSliderRow (int strip, int row, juce::Slider& slider)
{
    const auto v = (float) slider.getValue();
    const auto index = hostIndex (strip, row);

    // Each branch must undo what pullStripRow does for the same row, or the timer would move the
    // slider after the user lets go. With a range of -12 to 12, row 0 turns a value of 0 into 12 /
    // 24 = 0.5, and the pull gives 0.5 * 24 - 12 = 0 again.
    if (row == 0)
        writeParameter (index, (v - (float) slider.getMinimum()) / (float) (slider.getMaximum() - slider.getMinimum()));
    else if (row == 60)
        writeParameter (index, (v - (float) slider.getMinimum()) / 30.0f);
    else if (row == 34)
        writeParameter (index, v / widthOf (slider) / 63.0f * 36.0f);
    else
        writeParameter (index, v / widthOf (slider));

    // Strip B's parameter is written directly. Its slider catches up on the next timer tick, when
    // pullStripRow reads row 67.
    if (strip == 0 && row == 67 && mProcessor->isPairLinked (0))
        writeParameter (hostIndex (1, 67), v / widthOf (slider));

    // The strip test also ends the chain: setPanMirror notifies for slider B, and a write for
    // strip 1 does not mirror again.
    if (strip == 0 && row == rowChannelPan && mProcessor->isPairLinked (0))
        setPanMirror();
}

void QuilletEditor::setPanMirror()
{
    // The mirror is taken from the maximum, which suits a range starting at 0: on 0 to 100, A at
    // 30 puts B at 70. The synchronous notification lets B's new position reach its parameter
    // through the slider callback.
    mPanSlider[1]->setValue (mPanSlider[0]->getMaximum() - mPanSlider[0]->getValue(), juce::sendNotificationSync);
}

void QuilletEditor::comboBoxChanged (juce::ComboBox* box)
{
    traceLog (3, "comboBoxChanged %s", box->getName().toRawUTF8());

    if (const auto s = stripOf (box, mReverbTypeBox); s >= 0)
    {
        const auto index = juce::jlimit (0, 7, box->getSelectedId() - 1);
        // The timer reads this back as 9 times the value, so id 4 is written as 3 / 9 and returns
        // as room 3. The matching room keeps timerCallback from selecting it again.
        writeParameter (hostIndex (s, 36), (float) (box->getSelectedId() - 1) / 9.0f);
        mReverbTypeLabel[s]->setText (roomNames[(size_t) index], juce::dontSendNotification);
        mCurrentRoomImage[s] = mRoomImages[s][index];
        crossFadeRoomBackground (s);
        fillFlyCaseList (s, 1);
        repaint();
        return;
    }

    if (box == mPresetBox)
    {
        presetChosen();
        return;
    }

    if (const auto s = stripOf (box, mCabBox); s >= 0)
    {
        // Item ids are positions in the combined cabinet list counted from 1, as
        // rebuildCabinetMenu assigns them.
        selectCabinetIndex (s, (int) box->getSelectedIdAsValue().getValue() - 1);
        return;
    }

    if (const auto s = stripOf (box, mMicBox); s >= 0)
    {
        const auto index = box->getSelectedId() - 1;
        // The slot in force has to be read before the write below replaces it, since the scroll
        // direction comes from the difference.
        const auto current = microphoneSlotForValue (getStripParameter (s, 11));

        if (index < 0 || index == current)
            return;

        const auto difference = index - current;

        // The eight slots form a ring. Going from slot 7 to slot 0 gives -7 and counts as one step
        // forward, like a difference of 1. Longer jumps skip the scroll and just refill the list.
        if (difference == 1 || difference == -7)
            scrollMicList (s, -1);
        else if (difference == -1 || difference == 7)
            scrollMicList (s, 1);

        writeParameter (hostIndex (s, 11), (float) index * 0.125f);
        showMicrophone (s, index);
        fillFlyCaseList (s, 4);
    }
}

void QuilletEditor::buttonClicked (juce::Button* button)
{
    traceLog (3, "buttonClicked %s", button->getName().toRawUTF8());

    if (const auto s = stripOf (button, mDestroyButton); s >= 0)
    {
        writeParameter (hostIndex (s, 65), button->getToggleState() ? 1.0f : 0.0f);
        // The picture is changed here because the timer swaps it on a mismatch between button and
        // parameter, and after a click the two already agree.
        setHarmonicsStrip (s, button->getToggleState());
        return;
    }

    if (const auto s = stripOf (button, mMuteButton); s >= 0)
    {
        writeParameter (hostIndex (s, rowChannelMute), button->getToggleState() ? 1.0f : 0.0f);
        updateOutputMeterFrames();

        // Line B takes line A's state (a click would only toggle it).
        if (s == 0 && mProcessor->isPairLinked (0))
        {
            mMuteButton[1]->setToggleState (button->getToggleState(), juce::dontSendNotification);
            writeParameter (hostIndex (1, rowChannelMute), button->getToggleState() ? 1.0f : 0.0f);
            // The frames are chosen from the toggle states of both buttons, so they are refreshed
            // again once B has taken its new state.
            updateOutputMeterFrames();
        }

        return;
    }

    if (button == mLinkButton)
    {
        linkClicked();
        return;
    }

    if (button == mInfosButton)
        showMainMenu();
    else if (button == mConvertButton)
        convertToSimulation();
    else if (button == mSaveButton)
        savePresetClicked();
    else if (! flyCaseButtonClicked (button))
        browserButtonClicked (button);
}

void QuilletEditor::linkClicked()
{
    const auto linked = mLinkButton->getToggleState();
    mProcessor->setPairLinked (0, linked);
    mCabIndex[1] = mCabIndex[0];

    if (linked)
        mProcessor->copyInstance (0, 1, true);

    setPanMirror();
    // The scale is unchanged but is applied again for the new link state. The timer does the same
    // for a link changed elsewhere; after a click it sees no difference.
    setEditorScale (mfScale);
}

void QuilletEditor::updateOutputMeterFrames()
{
    const auto normal = quilletPictures::get ("quillet_meter_frame");
    const auto muted = quilletPictures::get ("quillet_meter_frame_muted");

    // With a single output channel both lines end up in the same signal, so the muted frame
    // appears when both are muted. With A alone muted, both frames stay normal.
    if (mProcessor->getTotalNumOutputChannels() == 1)
    {
        const auto both = mMuteButton[0]->getToggleState() && mMuteButton[1]->getToggleState();

        for (auto* frame : mOutputMeterImage)
            frame->setImage (both ? muted : normal);

        return;
    }

    for (int s = 0; s < 2; ++s)
        mOutputMeterImage[s]->setImage (mMuteButton[s]->getToggleState() ? muted : normal);
}

void QuilletEditor::setHarmonicsStrip (int strip, bool destroyed)
{
    mHarmonicsSlider[strip]->setSecondFilmstrip (
        quilletPictures::get (destroyed ? "quillet_harmonics_destroyed_strip" : "quillet_harmonics_second_strip"), 45, false);
    mHarmonicsSlider[strip]->repaint();
}

//==============================================================================
void QuilletEditor::timerCallback()
{
    showCabinetWarning();
    mWaitIcon->setVisible (mProcessor->getFilterThread().isFiltering());

    // A value such as 0.3 rounds to 0 and leaves this view's mode. The return keeps the rest of
    // the tick from touching the controls.
    if (juce::roundToInt (mProcessor->getParameter (2)) == 0)
    {
        mProcessor->setQuilletMode (false, true);
        return;
    }

    // Rows of kind 1 are left out here, as isPresetModified leaves them out in Quillet mode.
    // Global rows are read for both strips from the same host parameter.
    for (int s = 0; s < 2; ++s)
        for (int row = 0; row < numRows; ++row)
            if (parameterInfos[(size_t) row].kind != 1)
                pullStripRow (s, row);

    const auto linked = mProcessor->isPairLinked (0);

    if (linked != mLinkButton->getToggleState())
    {
        // Without a notification linkClicked does not run, so a link set elsewhere does not copy
        // line A over line B a second time.
        mLinkButton->setToggleState (linked, juce::dontSendNotification);
        setEditorScale (mfScale);
    }

    for (int s = 0; s < 2; ++s)
    {
        // The scale has ten steps but the rooms end at 7, so a value of 1.0 gives 9 and is held at
        // 7.
        const auto room = juce::jmin (juce::roundToInt (9.0f * getStripParameter (s, 36)), 7);

        if (room != mReverbTypeBox[s]->getSelectedId() - 1)
            selectRoom (s, room);
    }

    updateMeters();

    // The tenth tick passes the test, so the preset comparison runs about twice a second instead
    // of on each 50 ms tick.
    if (++mTickCount > 9)
    {
        updatePresetModifiedMark();
        mTickCount = 0;
    }
}

// Differences under half an interval are ignored as rounding: with an interval of 0.1, a slider
// 0.04 away stays put. The silent update keeps a host value from being written back to the host as
// a user change.
void QuilletEditor::pullSlider (juce::Slider* slider, float target)
{
    if (slider != nullptr && std::abs (slider->getValue() - (double) target) >= slider->getInterval() / 2.0)
        slider->setValue (target, juce::dontSendNotification);
}

void QuilletEditor::pullStripRow (int s, int row)
{
    const auto p = getStripParameter (s, row);
    // At most one of the casts succeeds for an ordinary slider or button, and both give null for
    // an empty cell, hence the tests below.
    auto* slider = dynamic_cast<juce::Slider*> (mParamControls[s][row]);
    auto* button = dynamic_cast<juce::Button*> (mParamControls[s][row]);

    switch (row)
    {
        case 0:
            if (slider != nullptr)
                pullSlider (slider, p * 24.0f + (float) slider->getMinimum());
            break;

        case 10:
            pullCabinetDisplay (s);
            break;

        case 11:
        {
            // The picture and the list follow a microphone the host chose.
            const auto slot = microphoneSlotForValue (p);

            // Id 0 means the box has no selection, and then it is left alone.
            if (mMicBox[s]->getSelectedId() != 0 && mMicBox[s]->getSelectedId() != slot + 1)
            {
                mMicBox[s]->setSelectedId (slot + 1, juce::dontSendNotification);
                showMicrophone (s, slot);
                fillFlyCaseList (s, 4);
            }
            break;
        }

        case 34:
            pullSlider (slider, p * 63.0f);
            break;

        case 60: case 61: case 62: case 63: case 64: case 66: case 67: case 72:
            // This returns to the written position when the table's range equals the divisor used
            // in writeSliderRow, which is 30 for row 60.
            if (slider != nullptr)
                pullSlider (slider, p * (float) parameterInfos[(size_t) row].range + (float) slider->getMinimum());
            break;

        case 65:
            // Acting on a mismatch alone spares a new filmstrip and a repaint on each tick.
            if (button != nullptr && button->getToggleState() != (p > 0.5f))
            {
                button->setToggleState (p > 0.5f, juce::dontSendNotification);
                setHarmonicsStrip (s, p > 0.5f);
            }
            break;

        case 69:
            if (button != nullptr && button->getToggleState() != (p > 0.5f))
            {
                button->setToggleState (p > 0.5f, juce::dontSendNotification);
                updateOutputMeterFrames();
            }
            break;

        default:
            break;
    }
}

void QuilletEditor::updateMeters()
{
    // The processor's peaks are reset when read, so a quiet or stopped processor shows silence.
    mInputMeter[0]->setLevel (mProcessor->getAndResetMeter (0));
    // Meters 0 and 1 are the inputs, 2 and 3 the outputs. A second read in the same tick would
    // find the peak already cleared.
    mInputMeter[1]->setLevel (mProcessor->getAndResetMeter (1));
    mOutputMeter[0]->setLevel (mProcessor->getAndResetMeter (2));
    mOutputMeter[1]->setLevel (mProcessor->getAndResetMeter (3));
}

juce::String QuilletEditor::currentPresetName() const
{
    return juce::File (mMainTreatment->getCurrentPresetPath()).getFileNameWithoutExtension();
}

void QuilletEditor::updatePresetModifiedMark()
{
    if (mPresetLoading || ! mPresetCheckEnabled)
        return;

    const auto modified = isPresetModified();

    // The flag remembers which text is shown, so the box is rewritten only when the state flips.
    // The silent setText keeps comboBoxChanged from treating the star as a preset choice.
    if (modified && ! mPresetShownModified)
    {
        mPresetBox->setText ("*" + currentPresetName(), juce::dontSendNotification);
        mPresetShownModified = true;
    }
    else if (! modified && mPresetShownModified)
    {
        mPresetBox->setText (currentPresetName(), juce::dontSendNotification);
        mPresetShownModified = false;
    }
}

bool QuilletEditor::isPresetModified()
{
    auto& presets = *mMainTreatment;

    if (presets.isInstanceCountModified() || presets.areGlobalsModified() || presets.isMixerModified())
        return true;

    const auto quillet = mProcessor->isQuilletMode();
    const auto count = mProcessor->getNumInstances();

    for (int i = 0; i < count; ++i)
    {
        for (int row = numGlobalRows; row < numParameterRows; ++row)
        {
            const auto& info = parameterInfos[(size_t) row];

            // Row 10 is skipped because the cabinet is compared by name or path below. Kind 0
            // counts in Quillet mode alone and kind 1 outside it; other kinds count in both.
            if (row == 10 || (info.kind == 0 && ! quillet) || (info.kind == 1 && quillet))
                continue;

            // Half a step, scaled to 0..1, absorbs rounding: a step of 0.1 over a range of 24
            // allows about 0.002.
            const auto tolerance = (info.step / 2.0) / info.range;

            if (std::abs (presets.getReferenceParameter (i, row) - mProcessor->getParameter (hostIndex (i, row))) > tolerance)
                return true;
        }

        int mode = 0;
        juce::String name;
        presets.getReferenceCabinet (i, mode, name);
        const auto entry = mProcessor->getInstanceCabEntry (i);

        const auto& reference = presets.getReferencePreset();
        const auto& impulsePath = reference.impulsePath[reference.version < 3 ? 0 : (size_t) juce::jlimit (0, maxInstances - 1, i)];

        // A line without a cabinet matches a preset that names none.
        if (! entry.valid)
        {
            if (name.isNotEmpty() || impulsePath.isNotEmpty())
                return true;

            continue;
        }

        if ((mode == 0) != entry.isCabinet)
            return true;

        // A cabinet is matched by name, with the preset's name cut at its first dot, so "Room.x"
        // matches "Room". An impulse is matched by its full path.
        if (entry.isCabinet ? entry.name != name.upToFirstOccurrenceOf (".", false, false) : entry.path != impulsePath)
            return true;
    }

    return false;
}
