/*
 * Pulls the processor's current values into the editor. updateFromProcessor is the entry: it first
 * handles a change of line, then, once the library has been read, passes the row values to
 * refreshRow and checks the cabinet, and last updates the meters. Control values are set without
 * notification, so a pulled value is not sent back as a user edit. Stored section flags are
 * refreshed before the covers that depend on them.
 */
#include "editor/KestrinEditor.h"

#include "editor/PanelPictures.h"
#include "foundation/DefinitionTables.h"
#include "foundation/RowMapping.h"
#include "gui/KestrinAnimImage.h"
#include "gui/KestrinComboBox.h"
#include "gui/KestrinDrawableButton.h"
#include "gui/KestrinHideComponent.h"
#include "gui/KestrinImagesButton.h"
#include "gui/KestrinSlider.h"
#include "gui/KestrinVUMeter.h"
#include "library/FilterThread.h"
#include "processor/KestrinProcess.h"

namespace
{
// refreshRow casts the controls of these rows to KestrinSlider, so add a row only if its control
// is one. Rows 12 and 13 are left out because they also move the microphone.
bool isRefreshedKnob (int row)
{
    return row == 0 || row == 1 || (row >= 5 && row <= 7) || (row >= 15 && row <= 17) || (row >= 20 && row <= 25)
           || row == 27 || row == 28 || (row >= 30 && row <= 34) || (row >= 37 && row <= 46) || (row >= 54 && row <= 57);
}

/** Moves the knob to the row's value when it is half an interval or more away; true when moved. */
bool followValue (KestrinSlider& knob, int row, float value)
{
    const auto& info = parameterInfos[(size_t) row];
    // The target is measured from the knob's minimum, which is added back when setting: 0.75 with
    // range 40 and minimum -20 gives target 30 and knob value 10.
    const double target = (double) value * info.range;
    // A knob snaps to its interval and so rarely equals the target exactly. With an interval of
    // 0.1, a gap of 0.04 is ignored.
    const bool moved = std::abs ((knob.getValue() - knob.getMinimum()) - target) >= knob.getInterval() * 0.5;

    if (moved)
    {
        knob.setValue (target + knob.getMinimum(), juce::dontSendNotification);
        knob.setValueBoxShown (true);
    }

    return moved;
}

bool isOnOffRefreshRow (int row)
{
    return row == 9 || row == 18 || row == 26 || row == 29 || row == 35 || (row >= 47 && row <= 52);
}
}

//==============================================================================
void KestrinEditor::updateFromProcessor()
{
    // The new line number is stored first, since later steps ask the processor about
    // mCurrentInstance. The curve is fetched again before the repaint because paint draws from the
    // kept pointer.
    if (mProcessor->mCurrentInstance != mCurrentInstance)
    {
        mCurrentInstance = mProcessor->mCurrentInstance;
        mImpulseCurve = mProcessor->getImpulseCurve();
        updateCurrentCabinet();
        updateCabinetDisplay();
        buildCabinetMenu();
        repaint();
    }

    mWaitIcon->setVisible (mFilterThread->isFiltering());

    const auto library = CblListThread::getInstance();
    // Until the library reports result 13 or 50, rows and cabinet stay as they are; the wait icon
    // and the meters are updated regardless.
    const bool libraryRead = library != nullptr && (library->getResult() == 13 || library->getResult() == 50);

    if (libraryRead)
    {
        if (mPowerAmpLinkButton->getToggleState() != mProcessor->isPowerAmpLinked())
            mPowerAmpLinkButton->setToggleState (mProcessor->isPowerAmpLinked(), juce::dontSendNotification);

        for (int row = 0; row < numRows; ++row)
            if (mParameterControls[(size_t) row] != nullptr)
                refreshRow (row, getParameterValue (row));

        // Skipped while a cabinet loads or the popup is open, because this step may rebuild the
        // very menu the user is choosing from.
        if (! mLoadingCabinet && ! mCabBox->isPopupShown())
            refreshCabinetStep();

        updateCabinetOverlay();
    }

    refreshMeters();
}

void KestrinEditor::refreshRow (int row, float v)
{
    auto* control = mParameterControls[(size_t) row];

    if (isRefreshedKnob (row))
    {
        auto& knob = static_cast<KestrinSlider&> (*control);
        followValue (knob, row, v);
        // Ticked on each refresh, whether or not the knob has moved.
        knob.tickValueBox();
        return;
    }

    if (isOnOffRefreshRow (row))
    {
        auto* value = mParameterValues[(size_t) row];
        const double on = v > 0.5f ? 1.0 : 0.0;
        if (value->getValue() != on)
        {
            value->setValue (on, juce::dontSendNotification);
            if (auto* cover = getHideComponent (row))
                cover->setVisible (on == 0.0);
            // The flags must be current before updateSectionCovers reads them. That call also has
            // the last word over the cover set just above, since a section's cover stays hidden
            // while the EQ panel is open.
            readSectionFlags();
            for (size_t i = 0; i < 6; ++i)
                mEqBandOn[i] = getParameterValue (rowEqBandOn0 + (int) i) != 0.0f;
            updateSectionCovers();
        }
        return;
    }

    switch (row)
    {
        case rowPwAmpOnOff:
        {
            const double on = v > 0.5f ? 1.0 : 0.0;
            if (mParameterValues[(size_t) row]->getValue() != on)
            {
                setPowerAmpSectionVisible (on != 0.0);
                mParameterValues[(size_t) row]->setValue (on, juce::dontSendNotification);
            }
            break;
        }
        case rowPwAmpModel:
        {
            // Ids are one above the model number because a ComboBox uses 0 for no selection: model
            // 2 has id 3. While nothing is selected, the row is left alone.
            const int id = powerAmpModelForValue (v) + 1;
            if (mPowerAmpModelBox->getSelectedId() != 0 && mPowerAmpModelBox->getSelectedId() != id)
            {
                mPowerAmpModelBox->setSelectedId (id, juce::dontSendNotification);
                showPowerAmpModel (id - 1);
                updatePresenceCover();
                repaint (scaledArea (384, 108, 184, 184));
            }
            break;
        }
        // Both switches share their handling, but only the front/back one has a counterpart in the
        // microphone view to keep in step.
        case rowPwAmpCharacter:
        case rowMikingFrontBack:
        {
            const double on = v > 0.5f ? 1.0 : 0.0;
            if (mParameterValues[(size_t) row]->getValue() != on)
            {
                mParameterValues[(size_t) row]->setValue (on, juce::dontSendNotification);
                if (row == rowMikingFrontBack && mMicPositioner->miFrontBack != (int) on)
                {
                    mMicPositioner->miFrontBack = (int) on;
                    mMicPositioner->updateLayout();
                }
            }
            break;
        }
        case rowMikingMicrophone:
        {
            const int id = microphoneSlotForValue (v) + 1;
            if (mMicBox->getSelectedId() != 0 && mMicBox->getSelectedId() != id)
            {
                mMicBox->setSelectedId (id, juce::dontSendNotification);
                showMicrophone (id - 1);
                repaint (scaledArea (420, 520, 106, 112));
            }
            break;
        }
        case 12:
        case 13:
        {
            auto& knob = static_cast<KestrinSlider&> (*control);
            if (mMicPositioner->miDragging != 0)
                knob.setValueBoxShown (true);
            followValue (knob, row, v);

            // A reference, so the assignment below writes into the positioner. For example, v 1.2
            // with position 1.0 differs but is limited to 1.0, so nothing moves; v 0.4 is stored
            // and moves the microphone.
            auto& position = row == 12 ? mMicPositioner->mfDistance : mMicPositioner->mfCenter;
            if (v != position)
            {
                const auto limited = juce::jlimit (0.0f, 1.0f, v);
                if (limited != position)
                {
                    position = limited;
                    mMicPositioner->updateMicPosition();
                    knob.setValueBoxShown (true);
                }
            }
            knob.tickValueBox();
            break;
        }
        case rowEqMode:
        {
            const int state = juce::roundToInt (v * 2.0f);
            if (juce::roundToInt (mEqModeSwitch->getValue()) != state)
            {
                mEqModeSwitch->setValue (state, juce::dontSendNotification);
                updateEqBackground();
                updateSectionCovers();
            }
            break;
        }
        case rowRevRoom:
        {
            const int room = reverbRoomForValue (v);
            if (mReverbTypeBox->getSelectedId() != room + 1)
                mReverbTypeBox->setSelectedId (room + 1, juce::dontSendNotification);
            setRoom (room);
            updateSectionCovers();
            break;
        }
        case rowEqLowType:
        case rowEqHighType:
        {
            // Five positions: 0, 0.25, 0.5, 0.75 and 1 become 0 to 4.
            const int state = juce::roundToInt (v * 4.0f);
            if (juce::roundToInt (mParameterValues[(size_t) row]->getValue()) != state)
                mParameterValues[(size_t) row]->setValue (state, juce::dontSendNotification);
            break;
        }
        default:
            break;
    }
}

void KestrinEditor::refreshCabinetStep()
{
    // A pending refresh takes up the whole step, and the name comparison waits for a later call.
    if (mCabinetRefreshPending)
    {
        updateCurrentCabinet();
        return;
    }

    const auto entry = currentEntry();
    // The text in the box serves as the record of what is displayed, so equal names mean there is
    // nothing to rebuild.
    if (mCabBox->getText() == entry.name)
        return;

    if (! entry.isCabinet)
    {
        // With no impulse in the line yet, the box keeps its old text, so the names still differ
        // and a later refresh tries again.
        if (mProcessor->getLineImpulseCount (mCurrentInstance) <= 0)
            return;
        updateCabinetDisplay();
        buildCabinetMenu();
        setMicrophoneControlsVisible (false);
        repaint();
    }
    else
    {
        // Number 1000 gets no microphone controls, other cabinets do; display and menu are rebuilt
        // either way.
        const int c = cabinetNumberForValue (getParameterValue (rowMikingCabinet));
        if (c == 1000)
        {
            setMicrophoneControlsVisible (false);
            updateCabinetDisplay();
            buildCabinetMenu();
        }
        else
        {
            setMicrophoneControlsVisible (true);
            updateCabinetDisplay();
            buildCabinetMenu();
        }
        repaint();
    }

    setCabinetTooltips (entry.name, false);
}

void KestrinEditor::refreshMeters()
{
    if (mProcessor->mCurrentView != 0)
        return;

    if (! mProcessor->isProcessingStarted())
    {
        for (auto* meter : { mInputMeterL, mInputMeterR, mOutputMeterL, mOutputMeterR })
            meter->setLevel (0.0f);
        // The idle level of the reduction meter is 1, unlike the 0 of the others.
        mReductionMeter->setLevel (1.0f);
        return;
    }

    mInputMeterL->setLevel (mProcessor->getAndResetMeter (0));
    mInputMeterR->setLevel (mProcessor->getAndResetMeter (1));
    mOutputMeterL->setLevel (mProcessor->getAndResetMeter (2));
    mOutputMeterR->setLevel (mProcessor->getAndResetMeter (3));
    mReductionMeter->setLevel (mProcessor->getAndResetMeter (4));
}

void KestrinEditor::setMetersVisible (bool show)
{
    for (auto* meter : { mInputMeterL, mInputMeterR, mOutputMeterL, mOutputMeterR })
        meter->setVisible (show);
    // This meter lies inside the area of the opened EQ panel, so it also needs the panel to be
    // closed.
    mReductionMeter->setVisible (show && mEqExpandButton->getValue() == 0.0);
}
