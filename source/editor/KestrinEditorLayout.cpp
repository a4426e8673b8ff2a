/*
 * Turns positions on one fixed reference picture into component bounds for the current mfScale,
 * and decides which covers, labels and warnings lie over the panel. A resize places the controls
 * and ends with the EQ and section covers, which use positions stored on the way. The cover code
 * also reads flags such as mEqOn, so these must be up to date before it runs. When the current
 * entry is not a cabinet, painting draws the room picture and, if an impulse curve is present, the
 * curve.
 */
#include "editor/KestrinEditor.h"

#include "editor/PanelPictures.h"
#include "foundation/DefinitionTables.h"
#include "foundation/RowMapping.h"
#include "gui/EmbeddedTypefaces.h"
#include "gui/KestrinAnimImage.h"
#include "gui/KestrinComboBox.h"
#include "gui/KestrinDrawableButton.h"
#include "gui/KestrinHideComponent.h"
#include "gui/KestrinImagesButton.h"
#include "gui/KestrinSlider.h"
#include "gui/KestrinTextLabel.h"
#include "gui/KestrinVUMeter.h"
#include "processor/KestrinProcess.h"

namespace
{
// Tops of the six band covers. The steps are 98, 98, 99, 100 and 98, so they can't be computed
// like the knob rows, which use 178 + 98 * i.
constexpr int eqBandY[6] = { 161, 259, 357, 456, 556, 654 };

// Restyles the text already in the editor, which setFont alone would leave at its old size. The
// limits keep a tiny scale from asking for a font of height zero.
void applyFontHeight (juce::TextEditor& editor, float height)
{
    editor.applyFontToAllText (editor.getFont().withHeight (juce::jlimit (0.1f, 10000.0f, height)));
}
}

juce::Rectangle<int> KestrinEditor::scaledArea (int x, int y, int w, int h) const
{
    return { scaled (x), scaled (y), scaled (w), scaled (h) };
}

void KestrinEditor::placeKnob (juce::Slider* knob, int x, int y, bool big)
{
    if (big)
        setScaledSliderBounds (knob, x, y, 86, 116, 72, 84);
    else
        setScaledSliderBounds (knob, x, y, 68, 104, 56, 70);
}

void KestrinEditor::placeButton (juce::DrawableButton* button, int x, int y)
{
    setScaledDrawableButtonBounds (button, x, y, 1.0f);
}

void KestrinEditor::resized()
{
    for (auto* meter : { mInputMeterL, mInputMeterR, mOutputMeterL, mOutputMeterR })
        meter->mfScale = mfScale;

    setScaledBounds (mInputMeterL, 132, 432, 28, 204);
    setScaledBounds (mInputMeterR, 183, 432, 28, 204);
    placeKnob (mInputVolumeSlider, 129, 649, true);
    setScaledBounds (mOutputMeterL, 1774, 432, 28, 204);
    setScaledBounds (mOutputMeterR, 1825, 432, 28, 204);
    placeKnob (mOutputVolumeSlider, 1771, 649, true);

    setScaledImageBounds (mCabDetailsBackground, 658, 176, mCabDetailsBackground->getImage(), 1.0f);
    setScaledBounds (mInfoBackButton, 658, 176, 30, 30);
    setScaledLabelBounds (mPreviewTitle, 886, 172, 330, 53, 45);
    setScaledLabelBounds (mStudioNameLabel, 886, 210, 330, 53, 25);
    setScaledBounds (mCabDescription, 666, 252, 192, 320);
    applyFontHeight (*mCabDescription, 20.0f * mfScale);
    setScaledBounds (mCabDetailsImage, 890, 236, 326, 346);

    placeKnob (mPowerAmpVolumeSlider, 310, 308, false);
    placeKnob (mPowerAmpPresenceSlider, 310, 406, false);
    placeKnob (mPowerAmpDepthSlider, 310, 504, false);
    placeButton (mPowerAmpOnOffButton, 315, 109);
    placeButton (mPowerAmpCharacterSwitch, 301, 641);
    placeButton (mPowerAmpLinkButton, 375, 641);
    setScaledBounds (mPowerAmpHide, 267, 84, 151, 682);
    setScaledBounds (mPresenceHide, 295, 391, 96, 96);
    placeButton (mArrowButtons[0], 274, 184);
    placeButton (mArrowButtons[1], 400, 184);
    // The picture of model 0 sets one square size for whichever model is shown: a width of 200
    // would give 144 reference units.
    const int modelSize = juce::roundToInt ((float) PanelPictures::powerAmpModel (0).getWidth() * 0.72f);
    setScaledBounds (mPowerAmpImage, 295, 144, modelSize, modelSize);
    setScaledBounds (mPowerAmpModelBox, 291, 244, 110, 22);

    setScaledBounds (mCabBox, 450, 506, 162, 22);
    setScaledBounds (mMicBox, 450, 698, 162, 22);
    setScaledBounds (mCabMenuImage, 462, 380, 142, 124);
    setScaledBounds (mMicImage, 462, 572, 142, 124);
    placeButton (mArrowButtons[2], 448, 438);
    placeButton (mArrowButtons[3], 602, 438);
    placeButton (mArrowButtons[4], 448, 624);
    placeButton (mArrowButtons[5], 602, 624);

    setScaledBounds (mRoomImage, 660, 174, mRoomImage->getImage().getWidth(), mRoomImage->getImage().getHeight());
    mMicPositioner->mfScale = mfScale;
    setScaledBounds (mMicPositioner, 660, 174, 524, 408);
    const auto headerImage = PanelPictures::header();
    setScaledBounds (mHeader, 659, 174, headerImage.getWidth(), juce::roundToInt ((float) headerImage.getHeight() * 0.7f));
    updateCabinetOverlay();
    placeButton (mInfoButton, 1079, 180);
    placeButton (mFavouriteButton, 1126, 185);

    placeButton (mMikingOnOffButton, 502, 109);
    placeKnob (mDistanceSlider, 639, 670, false);
    placeKnob (mCenterSlider, 737, 670, false);
    placeKnob (mTolvaneSlider, 939, 670, false);
    placeKnob (mOverloadSlider, 1036, 670, false);
    placeKnob (mDryWetSlider, 1135, 670, false);
    placeButton (mFrontBackSwitch, 863, 680);

    setScaledBounds (mSearchField, 450, 175, 162, 22);
    applyFontHeight (*mSearchField, 18.0f * mfScale);
    // Both sizes share the centre 598.5, 186.5 (589 + 19 / 2 and 591 + 15 / 2), so the button
    // keeps its place when the field is filled or emptied.
    if (mSearchField->isEmpty())
        setScaledBounds (mClearSearchButton, 589, 177, 19, 19);
    else
        setScaledBounds (mClearSearchButton, 591, 179, 15, 15);
    setScaledLabelBounds (mSearchLabel, 476, 210, 162, 22, 18);
    const int waitSize = juce::roundToInt (64.0f * 0.3f);
    setScaledBounds (mWaitIcon, 456, 210, waitSize, waitSize);
    setScaledBounds (mFilterSeparatorImage, 444, 234, mFilterSeparatorImage->getImage().getWidth(),
                     mFilterSeparatorImage->getImage().getHeight());
    setScaledLabelBounds (mFilterTypeLabel, 468, 235, 168, 22, 18);
    setScaledLabelBounds (mFilterLocationLabel, 548, 235, 168, 22, 18);
    setScaledBounds (mGuitarFilter, 450, 265, 168, 22);
    setScaledBounds (mBassFilter, 450, 285, 168, 22);
    setScaledBounds (mUserFilter, 450, 305, 168, 22);
    setScaledBounds (mComputerFilter, 530, 265, 168, 22);
    // The width of 168 is provisional: the left column starts at 450 and would reach 618, over the
    // second column at 530, until each toggle shrinks to its text.
    for (auto* toggle : { mGuitarFilter, mBassFilter, mUserFilter, mComputerFilter })
        toggle->changeWidthToFitText();

    for (int i = 0; i < 6; ++i)
    {
        placeKnob (mEqGainSliders[(size_t) i], 1240, 178 + 98 * i, false);
        if (i == 0)
        {
            // Kept as scaled pixels, because updateSectionCovers moves the first frequency knob
            // between this place and its own column.
            mEqGain0Y = scaled (178);
            mEqGain0X = scaled (1240);
        }
    }
    setScaledImagesButtonBounds (mLowTypeSwitch, 1396, 207);
    // Four Q knobs fill the rows from 276 to 570. The rows above and below them hold the low and
    // high type switches instead.
    for (int i = 0; i < 4; ++i)
        placeKnob (mEqQSliders[(size_t) i], 1390, 276 + 98 * i, false);
    setScaledImagesButtonBounds (mHighTypeSwitch, 1396, 697);
    mEqFreq0X = scaled (1539);
    for (int i = 0; i < 6; ++i)
        placeKnob (mEqFreqSliders[(size_t) i], 1539, 178 + 98 * i, false);
    for (int i = 0; i < 6; ++i)
        placeButton (mEqBandOnButtons[(size_t) i], 1636, 206 + 98 * i);
    setScaledBounds (mEqHide, 1227, 84, 94, 680);
    setScaledBounds (mEqExpandedHide, 1227, 84, 491, 681);
    for (int i = 0; i < 6; ++i)
    {
        setScaledBounds (mEqBandHides[(size_t) i], 1227, eqBandY[i], 94, 94);
        setScaledBounds (mEqBandExpandedHides[(size_t) i], 1227, eqBandY[i], 491, 94);
    }
    setScaledBounds (mEqExpandedImage, 1227, 84, 491, 681);
    setScaledBounds (mEqBackgroundImage, 1227, 84, 491, 681);
    placeButton (mEqOnOffButton, 1231, 86);
    placeButton (mEqExpandButton, 1279, 84);
    setScaledImagesButtonBounds (mEqModeSwitch, 1247, 129);

    // The sections from here on lie inside the opened EQ panel, which spans 1227 to 1718, so
    // updateEqExpanded hides their controls while it is open.
    placeButton (mExciterOnOffButton, 1333, 85);
    placeKnob (mExciterLowSlider, 1344, 178, false);
    placeKnob (mExciterHighSlider, 1344, 276, false);
    setScaledBounds (mExciterHide, 1332, 84, 95, 680);
    placeButton (mCompOnOffButton, 1453, 85);
    for (int k = 0; k < 5; ++k)
        placeKnob (mCompSliders[(size_t) k], 1449, 178 + 98 * k, false);
    setScaledBounds (mReductionMeter, 1521, 181, 28, 210);
    setScaledBounds (mCompHide, 1438, 84, 125, 680);
    placeButton (mReverbOnOffButton, 1600, 85);
    setScaledBounds (mReverbTypeBox, 1580, 180, 133, 22);
    placeKnob (mReverbDryWetSlider, 1613, 276, false);
    placeKnob (mReverbDelaySlider, 1613, 374, false);
    placeKnob (mReverbFeedbackSlider, 1613, 472, false);
    placeKnob (mReverbLowPassSlider, 1613, 570, false);
    setScaledBounds (mReverbHide, 1573, 84, 145, 680);
    setScaledBounds (mReverbCustomHide, 1599, 363, 96, 294);

    // Comes last: the loop above put the first frequency knob at 1539, and this call moves it to
    // the gain column when the EQ mode needs it there.
    updateEqExpanded();
}

//==============================================================================
void KestrinEditor::updateEqBackground()
{
    // The parameter values 0, 0.5 and 1 become modes 0, 1 and 2. Only mode 2 enables the button
    // that opens the wide panel.
    const int mode = (int) (getParameterValue (rowEqMode) * 2.0f);
    mEqExpandButton->setEnabled (mode == 2);

    if (mode >= 0 && mode <= 2)
        mEqBackgroundImage->setImage (PanelPictures::eqBackground (mode));
}

void KestrinEditor::updateEqExpanded()
{
    const bool expanded = mEqExpandButton->getValue() != 0.0;

    mEqExpandedImage->setVisible (expanded);
    mLowTypeSwitch->setVisible (expanded);
    for (auto* q : mEqQSliders)
        q->setVisible (expanded);
    mHighTypeSwitch->setVisible (expanded);
    // Starts at 1 because the first frequency knob also serves in the closed panel;
    // updateSectionCovers decides on it from the EQ mode.
    for (int i = 1; i < 6; ++i)
        mEqFreqSliders[(size_t) i]->setVisible (expanded);
    for (auto* band : mEqBandOnButtons)
        band->setVisible (expanded);

    for (juce::Component* c : { (juce::Component*) mExciterOnOffButton, (juce::Component*) mExciterLowSlider,
                                (juce::Component*) mExciterHighSlider, (juce::Component*) mCompOnOffButton,
                                (juce::Component*) mCompSliders[0], (juce::Component*) mCompSliders[1],
                                (juce::Component*) mCompSliders[2], (juce::Component*) mCompSliders[3],
                                (juce::Component*) mCompSliders[4], (juce::Component*) mReductionMeter,
                                (juce::Component*) mReverbOnOffButton, (juce::Component*) mReverbTypeBox,
                                (juce::Component*) mReverbDryWetSlider, (juce::Component*) mReverbDelaySlider,
                                (juce::Component*) mReverbFeedbackSlider, (juce::Component*) mReverbLowPassSlider })
        c->setVisible (! expanded);

    updateSectionCovers();
}

// Works out the covers afresh from the expand button, the parameters and the stored flags, so a
// repeated call changes nothing. While the EQ panel is open, the covers of the other sections stay
// hidden even if those sections are off, or they would lie over the panel.
void KestrinEditor::updateSectionCovers()
{
    const bool expanded = mEqExpandButton->getValue() != 0.0;
    const bool parametric = (int) (getParameterValue (rowEqMode) * 2.0f) == 2;
    const int room = reverbRoomForValue (getParameterValue (rowRevRoom));

    mEqGainSliders[0]->setVisible (parametric);

    auto* lowCut = mEqFreqSliders[0];
    // In parametric mode the gain knob owns the first place and this knob goes to its own column;
    // otherwise it takes the gain knob's place. The stored positions are already pixels and must
    // not be scaled again.
    lowCut->setTopLeftPosition (parametric ? mEqFreq0X : mEqGain0X, mEqGain0Y);
    // Hidden in just one of the four cases: parametric with the panel closed, where its own column
    // is not on show.
    lowCut->setVisible (! (parametric && ! expanded));

    mEqHide->setVisible (! expanded && ! mEqOn);
    mEqExpandedHide->setVisible (expanded && ! mEqOn);
    mExciterHide->setVisible (! expanded && ! mExciterOn);
    mCompHide->setVisible (! expanded && ! mCompOn);
    mReverbHide->setVisible (! expanded && ! mReverbOn);
    // Room 8 leaves the delay, feedback and low-pass knobs open, other rooms cover them. With the
    // reverb off the full cover already lies there, so this one is not stacked on it.
    mReverbCustomHide->setVisible (! expanded && mReverbOn && room != 8);

    for (size_t i = 0; i < 6; ++i)
    {
        // With the EQ off, the whole-panel cover does the job. For example, EQ on, parametric,
        // panel open and band 2 off shows mEqBandExpandedHides[2] and leaves mEqBandHides[2]
        // hidden.
        mEqBandHides[i]->setVisible (mEqOn && parametric && ! expanded && ! mEqBandOn[i]);
        mEqBandExpandedHides[i]->setVisible (mEqOn && parametric && expanded && ! mEqBandOn[i]);
    }
}

//==============================================================================
void KestrinEditor::placeCabinetLabels (bool userImpulse)
{
    if (userImpulse)
    {
        setScaledLabelBounds (mCabNameLabel, 670, 542, 504, 40, 24);
        setScaledLabelBounds (mCabTypeSizeLabel, 680, 181, 130, 40, 18);
    }
    else
    {
        setScaledLabelBounds (mCabNameLabel, 680, 181, 400, 40, 24);
        setScaledLabelBounds (mCabTypeSizeLabel, 680, 204, 130, 40, 18);
    }
}

void KestrinEditor::updateCabinetOverlay()
{
    const auto entry = currentEntry();
    placeCabinetLabels (entry.valid && ! entry.isCabinet);

    // The same conditions lead paint to draw the warning text, so tooltip and text appear
    // together. Change both places or neither.
    const bool warningShown = entry.valid && ! entry.isCabinet && lineHasImpulse() && mImpulseCurve != nullptr
                              && ! isInsideUserImpulseFolder (entry);
    const auto tooltip = warningShown ? juce::File (entry.path).getFullPathName() : juce::String();
    // Matches the rectangle of the painted warning. Without a warning the bounds are empty, so the
    // tooltip area takes no mouse events from what lies below.
    mToolTip->setBounds (warningShown ? scaledArea (668, 460, 500, 72) : juce::Rectangle<int>());
    if (mToolTip->getTooltip() != tooltip)
        mToolTip->setTooltip (tooltip);

    placeMikingCover (entry);
}

// Also true for files in subfolders at any depth, since isAChildOf climbs through the parents.
bool KestrinEditor::isInsideUserImpulseFolder (const CabListEntry& entry) const
{
    return juce::File (entry.path).isAChildOf (juce::File (mProcessor->mUserImpulseFolder.getFolder()));
}

void KestrinEditor::paint (juce::Graphics& g)
{
    const auto entry = currentEntry();

    // A cabinet needs no painting here. An invalid entry goes on and gets the room picture without
    // a curve.
    if (entry.valid && entry.isCabinet)
        return;

    const auto room = mRoomImage->getImage();
    g.drawImage (room, scaled (660), scaled (174), scaled (room.getWidth()), scaled (room.getHeight()),
                 0, 0, room.getWidth(), room.getHeight());

    if (entry.valid && lineHasImpulse() && mImpulseCurve != nullptr)
        paintImpulseCurve (g, entry);
}

// Draws 200 curve values as 199 joined segments, so mImpulseCurve must hold at least that many;
// the caller has checked it for null. The points run from x 700 to 1098 in steps of 2, before
// scaling.
void KestrinEditor::paintImpulseCurve (juce::Graphics& g, const CabListEntry& entry)
{
    const auto colour = isKirFile (entry.path) ? juce::Colour (0xff8766b8) : juce::Colour (0xffd3d3d3);
    const float s = mfScale;
    const int b = mRoomImage->getImage().getHeight() / 2 - 20;
    // Curve values are offsets from a zero level. With a picture 408 high, b is 184, so a value of
    // 0 lands at y 368 and -10 at y 348, both before scaling.
    const auto point = [&] (int k) { return juce::Point<float> ((float) (700 + 2 * k) * s, (float) (2 * (mImpulseCurve[k] + b)) * s); };

    g.setColour (colour);
    g.drawLine ({ juce::Point<float> (698.0f * s, (float) (2 * b) * s), point (0) }, 1.0f);
    for (int k = 0; k < 199; ++k)
        g.drawLine ({ point (k), point (k + 1) }, 2.0f * s);

    if (! isInsideUserImpulseFolder (entry))
    {
        g.setFont (mHeavyFont.withHeight (26.0f * s));
        g.drawFittedText ("Warning! This file is not present in the user impulses directory", scaledArea (668, 460, 500, 72),
                          juce::Justification::centred, 1, 0.0f);
    }
}

bool KestrinEditor::isKirFile (const juce::String& path)
{
    return juce::File (path).getFileExtension() == ".kir";
}

// There is no cover without a valid entry and a library at state 2. A cabinet gets one on demand,
// and a user impulse gets one in each case, with only its width varying.
void KestrinEditor::placeMikingCover (const CabListEntry& entry)
{
    const auto library = CblListThread::getInstance();
    const bool libraryReady = library != nullptr && library->getState() == 2;

    if (! entry.valid || ! libraryReady)
    {
        mMikingHide->setVisible (false);
        return;
    }

    const bool mikingOff = getParameterValue (rowMikingOnOff) < 0.5f;

    if (entry.isCabinet)
    {
        mMikingHide->setVisible (mikingOff || mProcessor->getLibraryCabinetCount() == 0);
        return;
    }

    const bool ownImpulses = mProcessor->getLineImpulseCount (mCurrentInstance) > 0;
    // The wide cover ends at 628 + 588 = 1216, past the last knob of the row. The narrow one ends
    // at 920, so the knobs from 939 onwards stay reachable when miking is on and the line has
    // impulses.
    const int width = (mikingOff || ! ownImpulses) ? 588 : 292;
    setScaledBounds (mMikingHide, 628, 644, width, 110);
    mMikingHide->setVisible (true);
}
