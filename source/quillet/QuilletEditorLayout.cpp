// The Quillet view's size change and the placement of every child on the reference canvas.

#include "quillet/QuilletEditor.h"

#include "gui/BackgroundSlider.h"
#include "gui/KestrinAnimImage.h"
#include "gui/KestrinComboBox.h"
#include "gui/KestrinDrawableButton.h"
#include "gui/KestrinRotaryVuMeter.h"
#include "gui/KestrinTextLabel.h"
#include "gui/KestrinVUMeter.h"
#include "gui/PowerAmpSlider.h"
#include "gui/SubMenuComboBox.h"
#include "editor/UpdateDialogComponent.h"
#include "processor/KestrinProcess.h"
#include "quillet/QuilletPictures.h"

namespace
{
/** Reference x of a child of strip A and of its twin in strip B. */
int stripX (int strip, int xA, int xB)
{
    // Both positions are spelled out because the distance between twins is not constant: 356 for
    // most of the rack, 1373 for the room button and 1387 for the cabinet and microphone.
    return strip == 0 ? xA : xB;
}

void placeOwn (const ResizableEditor& editor, juce::ImageComponent* c, int x, int y)
{
    // The size comes from the picture the component holds at the time of the call, so a component
    // without its picture cannot be placed properly this way.
    editor.setScaledImageBounds (c, x, y, c->getImage(), 1.0f);
}
}

// Sets the scale, the size of the view and that of the component around it, and then the layout.
// mfScale must be in place before setBounds(), because resized() and all placements read it.
void QuilletEditor::setEditorScale (float scale)
{
    // Running fades end on the old size's places; they finish before the new layout.
    mAnimator.cancelAllAnimations (true);
    mfScale = scale;

    // A mono output has nothing to pan; setFlyCaseMode() leaves the pan sliders hidden for the
    // same reason.
    if (mProcessor->getTotalNumOutputChannels() == 1)
        for (auto* pan : mPanSlider)
            pan->setVisible (false);

    // The stored width covers both strips even when one is shown. With two pictures of 1099 x
    // 1260, scale 0.5 gives 1099 x 630, and a linked view takes half of that width, 549.
    const auto w = mCurrentRoomImage[0].getWidth() + mCurrentRoomImage[1].getWidth();
    const auto h = mCurrentRoomImage[0].getHeight();

    // A scale other than these three leaves the former width and height in force.
    if (scale == 0.5f || scale == 0.75f)
    {
        mEditorWidth = juce::roundToInt ((float) w * scale);
        mEditorHeight = juce::roundToInt ((float) h * scale);
    }
    else if (scale == 1.0f)
    {
        mEditorWidth = w;
        mEditorHeight = h;
    }

    if (mProcessor->isPairLinked (0))
    {
        setBounds (getX(), getY(), mEditorWidth / 2, mEditorHeight);

        // The shell around the view has to take the same size. The comparison keeps the view from
        // resizing itself a second time when it is the active editor.
        if (auto* shell = mProcessor->getActiveEditor())
            if (shell != this)
                shell->setSize (mEditorWidth / 2, mEditorHeight);
    }
    else
    {
        setBounds (getX(), getY(), mEditorWidth, mEditorHeight);

        if (auto* parent = getParentComponent())
            parent->setSize (mEditorWidth, mEditorHeight);
    }

    // A size that did not change does not call resized(); the layout must follow the scale anyway.
    resized();
}

void QuilletEditor::resized()
{
    // The sliders keep a scale of their own, which is brought up to date before any bounds are
    // set.
    for (int i = 0; i < 2; ++i)
    {
        mPowerAmpSlider[i]->mfScale = mfScale;

        for (auto* slider : { mInputBoostSlider[i], mContourSlider[i], mToneSlider[i], mDistanceSlider[i], mHarmonicsSlider[i],
                              mCompressionSlider[i], mMakeupSlider[i], mOutputVolumeSlider[i], mPanSlider[i] })
            slider->mfScale = mfScale;
    }

    for (int n = 0; n < 2; ++n)
    {
        placeOwn (*this, mRoomPicture[0][n], 0, 0);
        // Strip B starts where strip A's picture ends. stripOfEvent() reads the boundary between
        // the strips from this position.
        setScaledImageBounds (mRoomPicture[1][n], mCurrentRoomImage[0].getWidth(), 0, mRoomPicture[1][n]->getImage(), 1.0f);
    }

    // The heights are computed from the reference sizes each time, not from the current ones, so
    // repeated size changes do not add up.
    mInfoFont.setHeight (18.0f * mfScale);
    mSmallFont.setHeight (15.0f * mfScale);
    mLabelFont.setHeight (18.0f * mfScale);

    placeOwn (*this, mPresetBlockImage, 0, 111);
    setScaledLabelBounds (mPresetBlockLabel, 8, 143, 80, 30, 26);
    setScaledBounds (mPresetBox, 103, 150, 118, 20);
    setScaledDrawableButtonBounds (mConvertButton, 98, 193, 1.0f);
    setScaledDrawableButtonBounds (mSaveButton, 98, 249, 1.0f);
    placeOwn (*this, mFlyCaseImage, 0, 0);

    for (int i = 0; i < 2; ++i)
        placeFlyCase (i);

    for (int i = 0; i < 2; ++i)
        placeRack (i);

    for (int i = 0; i < 2; ++i)
        placeRoomControls (i);

    placeSearchBlock();
    setScaledDrawableButtonBounds (mInfosButton, 0, 2, 1.0f);

    for (int i = 0; i < 2; ++i)
        crossFadeRoomBackground (i);

    // The update panel keeps half the size of its picture at every view scale. It is centred last,
    // because centring uses the size just set.
    mUpdatePanel->mfScale = 0.5f;
    mUpdatePanel->setBounds (0, 0, mUpdatePanelImage.getWidth() / 2, mUpdatePanelImage.getHeight() / 2);
    mUpdatePanel->setCentreRelative (0.5f, 0.5f);
}

void QuilletEditor::placeFlyCase (int i)
{
    const auto x = stripX (i, 744, 1100);

    for (auto* panel : { mFlyCaseEmptyImage[i], mFlyCaseMaskImage[i], mFlyCaseInfosImage[i] })
        placeOwn (*this, panel, x, 314);

    setScaledDrawableButtonBounds (mFlyCaseUpButton[i], stripX (i, 894, 1254), 313, 1.0f);
    setScaledDrawableButtonBounds (mFlyCaseDownButton[i], stripX (i, 894, 1254), 1173, 1.0f);
    // The title, studio, description and back button have the same coordinates for both strips:
    // they count from the strip's info panel, not from the canvas, and need no stripX().
    setScaledLabelBounds (mInfoTitleLabel[i], 60, 114, 234, 72, 42);
    setScaledLabelBounds (mInfoStudioLabel[i], 60, 174, 234, 40, 28);
    setScaledTextEditorBounds (mInfoDescription[i], 36, 280, 302, 320, 24, 0);
    setScaledDrawableButtonBounds (mInfoBackButton[i], 20, 20, 1.0f);

    for (int mode : { 1, 2, 4 })
        placeBrowserRows (i, mode);

    setScaledDrawableButtonBounds (mCloseRackButton[i], stripX (i, 945, 1145), 14, 1.0f);
}

void QuilletEditor::placeBrowserRows (int i, int mode)
{
    for (int n = 0; n < 5; ++n)
    {
        // Rows are 250 apart and 150 high, with tops at -175, 75, 325, 575 and 825. Row 0 ends at
        // -25, above the top edge, and row 2 is the centre row that holds the current choice. The
        // positions count from the strip's panel.
        const auto y = 250 * n - 175;

        // Rooms and microphones share one simple layout, a picture with its name beside it.
        // Cabinet rows need the space for more.
        if (mode != 2)
        {
            setScaledBounds (mode == 1 ? mFlycaseRoomImage[i][n] : mFlycaseMicImage[i][n], 35, y, 150, 150);
            setScaledLabelBounds (mode == 1 ? mFlycaseRoomLabel[i][n] : mFlycaseMicLabel[i][n], 200, y, 150, 150, 20);
            continue;
        }

        setScaledBounds (mFlycaseCabImage[i][n], 35, y, 150, 150);
        // The name starts 20 above the picture and ends at y + 70, just clear of the instrument
        // and type labels at y + 73.
        setScaledLabelBounds (mFlycaseCabLabel[i][n], 180, y - 20, 165, 90, 20);
        setScaledLabelBounds (mFlycaseCabInstrumentLabel[i][n], 180, y + 73, 90, 25, 20);
        setScaledLabelBounds (mFlycaseCabTypeLabel[i][n], 236, y + 73, 90, 150, 20);
        setScaledDrawableButtonBounds (mFlycaseInfoButton[i][n], 275, y + 65, 0.9f);
        setScaledBounds (mFlycaseFavButton[i][n], 310, y + 70, 34, 34);
    }
}

void QuilletEditor::placeRack (int i)
{
    setScaledBounds (mPowerAmpSlider[i], stripX (i, 727, 1094), -6, 372, 364);
    placeOwn (*this, mInputMeterImage[i], stripX (i, 742, 1101), 316);

    if (mfScale == 1.0f || mfScale == 0.75f || mfScale == 0.5f)
    {
        // The meter's place is corrected by a unit or two for each size. At a scale outside these
        // three it keeps its old bounds.
        const auto x = mfScale == 1.0f ? stripX (i, 946, 1235) : mfScale == 0.75f ? stripX (i, 945, 1234) : stripX (i, 947, 1235);
        const auto y = mfScale == 0.75f ? 332 : 331;
        mInputMeter[i]->mfScale = mfScale;
        setScaledBounds (mInputMeter[i], x, y, 29, 120);
    }

    setScaledBounds (mInputBoostSlider[i], stripX (i, 803, 1330), 356, 67, 67);

    // There is one link button for both strips, so it is placed in the first pass alone.
    if (i == 0)
        setScaledDrawableButtonBounds (mLinkButton, 1000, 328, 1.0f);

    // The y value is a canvas position, while the two strip positions are handed to
    // setFilmstripPosition() and concern the inside of the slider.
    struct Macro
    {
        BackgroundSlider* slider;
        int y, stripXPosition, stripYPosition;
    };

    // The rows lie 114 apart, though they are not listed from top to bottom: 431, 545, 659 and
    // 773. The distance slider below continues the series at 887.
    const Macro macros[] = {
        { mHarmonicsSlider[i], 659, 217, 20 },
        { mToneSlider[i], 431, 142, 20 },
        { mContourSlider[i], 545, 176, 6 },
        { mCompressionSlider[i], 773, 159, 10 },
    };

    for (const auto& m : macros)
    {
        m.slider->setFilmstripPosition (m.stripXPosition, m.stripYPosition);
        setScaledBounds (m.slider, stripX (i, 745, 1101), m.y, 352, 111);

        // The destroy button lies within this slider's area, which reaches from 659 to 770, and so
        // belongs to the same row.
        if (m.slider == mHarmonicsSlider[i])
            setScaledDrawableButtonBounds (mDestroyButton[i], stripX (i, 779, 1135), 705, 1.0f);
    }

    // Sits inside the compression row, which spans 773 to 884; moving that row means moving this
    // slider too.
    setScaledBounds (mMakeupSlider[i], stripX (i, 988, 1344), 792, 90, 90);
    // Unlike the four sliders above, this one has two filmstrips and needs a position for each.
    mDistanceSlider[i]->setFilmstripPosition (38, 6);
    mDistanceSlider[i]->setSecondFilmstripPosition (146, 17);
    setScaledBounds (mDistanceSlider[i], stripX (i, 745, 1101), 887, 352, 111);
    placeOwn (*this, mOutputLevelImage[i], stripX (i, 745, 1101), 1000);
    placeOwn (*this, mOutputMeterImage[i], stripX (i, 880, 1236), 1040);
    // Shares its corner with the meter picture placed just before it; the two must move together.
    setScaledBounds (mOutputMeter[i], stripX (i, 880, 1236), 1040, 173, 127);
    setScaledDrawableButtonBounds (mMuteButton[i], stripX (i, 747, 1103), 1030, 1.0f);
    setScaledBounds (mPanSlider[i], stripX (i, 798, 1154), 1020, 84, 84);
    setScaledBounds (mOutputVolumeSlider[i], stripX (i, 798, 1154), 1114, 84, 84);
    placeOwn (*this, mScrewImage[i], stripX (i, 753, 1109), 320);
}

void QuilletEditor::placeMicImage (int i)
{
    // The bounds follow the picture held now, so a microphone picture of another size needs this
    // call again.
    placeOwn (*this, mMicImage[i], stripX (i, 147, 1534), 781);
}

void QuilletEditor::placeRoomControls (int i)
{
    setScaledDrawableButtonBounds (mChangeRoomButton[i], stripX (i, 384, 1757), 0, 1.0f);
    setScaledLabelBounds (mReverbTypeLabel[i], stripX (i, 423, 1796), 46, 96, 22, 22);
    setScaledDrawableButtonBounds (mArrowButtons[i][0], stripX (i, 320, 1693), -3, 1.0f);
    setScaledDrawableButtonBounds (mArrowButtons[i][1], stripX (i, 569, 1942), -3, 1.0f);

    // The cabinets of both strips are handled in one go during the second pass, not one in each.
    if (i == 1)
        for (int s = 0; s < 2; ++s)
            showCabinetPicture (s, true);

    placeMicImage (i);
    setScaledDrawableButtonBounds (mArrowButtons[i][2], stripX (i, 235, 1622), 716, 1.0f);
    setScaledDrawableButtonBounds (mArrowButtons[i][3], stripX (i, 613, 2000), 716, 1.0f);
    setScaledDrawableButtonBounds (mArrowButtons[i][4], stripX (i, 293, 1680), 832, 1.0f);
    setScaledDrawableButtonBounds (mArrowButtons[i][5], stripX (i, 451, 1838), 832, 1.0f);
    // The label is 500 wide and centred on the cabinet zone: for strip A its middle is 450, that
    // of the zone 449.5.
    setScaledLabelBounds (mCabHoverLabel[i], stripX (i, 200, 1587), 729, 500, 35, 33);
    setScaledLabelBounds (mMicHoverLabel[i], stripX (i, 140, 1527), 932, 500, 35, 33);
    // This zone lies wholly within the rectangle of the cabinet zone placed next, so position
    // alone cannot tell the two apart. The mouse handlers ask which component was hit.
    setScaledBounds (mMicZoneButton[i], stripX (i, 346, 1733), 778, 104, 150);
    setScaledBounds (mCabZoneButton[i], stripX (i, 274, 1661), 475, 351, 466);
    setScaledBounds (mCabBox[i], stripX (i, 89, 2020), 1180, 118, 20);
    setScaledBounds (mMicBox[i], stripX (i, 89, 2020), 1216, 118, 20);
    placeOwn (*this, mMicPlateImage[i], stripX (i, -1, 1930), 1177);
}

// The search block exists once and serves both strips, hence positions without stripX().
void QuilletEditor::placeSearchBlock()
{
    placeOwn (*this, mSearchImage, 0, 295);
    setScaledTextEditorBounds (mSearchField, 61, 330, 168, 22, 18, 0);
    setScaledBounds (mClearButton, 210, 334, 15, 15);
    setScaledLabelBounds (mSearchLabel, 91, 362, 168, 22, 18);
    setScaledBounds (mWaitIcon, 71, 362, 19, 19);
    setScaledLabelBounds (mFilterTypeLabel, 60, 393, 168, 22, 18);
    setScaledLabelBounds (mFilterLocationLabel, 143, 393, 168, 22, 18);
    placeOwn (*this, mFilterSeparationImage, 51, 389);
    setScaledBounds (mGuitarFilter, 60, 441, 168, 22);
    setScaledBounds (mBassFilter, 60, 465, 168, 22);
    setScaledBounds (mComputerFilter, 145, 441, 168, 22);

    // The width of 168 given above is provisional. Each toggle is fitted to its text afterwards,
    // which has to follow the placement or the bounds would overwrite it.
    for (auto* toggle : { mGuitarFilter, mBassFilter, mComputerFilter })
        toggle->getLookAndFeel().changeToggleButtonWidthToFitText (*toggle);
}
