/*
 * Shows the lines as strips, two side by side per pair, with controls for channel settings and
 * stage switches. addLine creates a strip's components, resized places them, and paint draws the
 * backgrounds, highlight and line numbers around them. The line count, pair count and selected
 * line steer all three, so methods that change them finish with resized and repaint. Parameter
 * controls carry their processor index in the NumParam property, and their first values are read
 * from the processor without notification.
 */
#include "editor/KestrinMixerEditor.h"

#include "editor/MixerTypeface.h"
#include "editor/SimulationInterface.h"
#include "editor/ViewPictures.h"
#include "foundation/ParameterDisplay.h"
#include "foundation/TraceLog.h"
#include "gui/KestrinDrawableButton.h"
#include "gui/KestrinHideComponent.h"
#include "gui/KestrinSlider.h"
#include "processor/KestrinProcess.h"

namespace
{
// The stage number is the common index of this table, stagePlaces and stagePictures, so a change
// of order has to be made in all three.
constexpr int stageRows[KestrinMixerEditor::numStages] = { rowPwAmpOnOff, rowMikingOnOff, rowRevOnOff,
                                                            rowEqOnOff,    rowExcOnOff,    rowCompOnOff };

/** Reference x of a control: the left line's value, the right line's 825 further on. */
constexpr int rightLineOffset = 825;
constexpr int pairHeight = 120;
constexpr float displayFontHeight = 20.0f;

struct StagePlace
{
    int x, y;
};

// Two stages sit in the upper row at y 38 and four in the lower at y 70. These are places in the
// left line of the first pair; layOutLine adds the offsets.
constexpr StagePlace stagePlaces[KestrinMixerEditor::numStages] = { { 393, 38 }, { 498, 38 }, { 393, 70 },
                                                                    { 445, 70 }, { 498, 70 }, { 550, 70 } };

// The order is off, on, off pressed, on pressed, as setImages receives them. A stage outside 0 to
// 4 gets the pictures of stage 5.
std::array<juce::Image, 4> stagePictures (int stage)
{
    switch (stage)
    {
        case 0: return { KESTRIN_PICTURE (mixer_stage0_off), KESTRIN_PICTURE (mixer_stage0_on), KESTRIN_PICTURE (mixer_stage0_off_down), KESTRIN_PICTURE (mixer_stage0_on_down) };
        case 1: return { KESTRIN_PICTURE (mixer_stage1_off), KESTRIN_PICTURE (mixer_stage1_on), KESTRIN_PICTURE (mixer_stage1_off_down), KESTRIN_PICTURE (mixer_stage1_on_down) };
        case 2: return { KESTRIN_PICTURE (mixer_stage2_off), KESTRIN_PICTURE (mixer_stage2_on), KESTRIN_PICTURE (mixer_stage2_off_down), KESTRIN_PICTURE (mixer_stage2_on_down) };
        case 3: return { KESTRIN_PICTURE (mixer_stage3_off), KESTRIN_PICTURE (mixer_stage3_on), KESTRIN_PICTURE (mixer_stage3_off_down), KESTRIN_PICTURE (mixer_stage3_on_down) };
        case 4: return { KESTRIN_PICTURE (mixer_stage4_off), KESTRIN_PICTURE (mixer_stage4_on), KESTRIN_PICTURE (mixer_stage4_off_down), KESTRIN_PICTURE (mixer_stage4_on_down) };
        default: return { KESTRIN_PICTURE (mixer_stage5_off), KESTRIN_PICTURE (mixer_stage5_on), KESTRIN_PICTURE (mixer_stage5_off_down), KESTRIN_PICTURE (mixer_stage5_on_down) };
    }
}

// Comparing floats exactly works here because 0.5, 0.75 and 1.0 have exact values. Another scale
// returns an invalid image, and paint then leaves the background out.
juce::Image pairBackground (float scale)
{
    if (scale == 0.5f)
        return KESTRIN_PICTURE (mixer_pair_background_0);
    if (scale == 0.75f)
        return KESTRIN_PICTURE (mixer_pair_background_1);
    if (scale == 1.0f)
        return KESTRIN_PICTURE (mixer_pair_background_2);
    return {};
}

// In the default rounding mode, halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
int roundHalfEven (float v)
{
    return (int) std::nearbyint (v);
}
}

KestrinMixerEditor::KestrinMixerEditor (KestrinProcess& processor, SimulationInterface* view)
    : juce::Component ("Mixer Editor")
{
    traceLog (1, "KestrinMixerEditor :: KestrinMixerEditor");
    mProcessor = &processor;
    mNumLines = juce::jlimit (0, maxLines, processor.getNumInstances());
    mNumPairs = mNumLines / 2;
    mfScale = processor.getGuiScale();
    mSimulationInterface = view;
    // The inner jmax keeps the upper limit at 0 when there are no lines. With four lines, a
    // current line of 6 becomes 3.
    mSelectedLine = juce::jlimit (0, juce::jmax (0, mNumLines - 1), processor.mCurrentInstance);
    mTypeface = createMixerTypeface();

    addKeyListener (this);
    // The mixer is drawn from a cached image, so a change to what paint shows needs a repaint
    // call.
    setBufferedToImage (true);
    // A click on a strip gives the keyboard focus to the mixer (its keys), never to a button.
    setWantsKeyboardFocus (true);

    // Scale and typeface are set by now, as the label font needs both. The strips must exist
    // before the sizing below, because setSize calls resized, which places their components.
    for (int line = 0; line < mNumLines; ++line)
        addLine (line);

    updateMixerSize();

    // A current line beyond the lines (a state with fewer lines restored while the editor
    // was closed) becomes the selected one, so the panel never edits a line that is gone.
    if (mSelectedLine != processor.mCurrentInstance)
        commitSelectedLine();
}

// The strips go while the mixer is still whole, since their controls have it as listener.
KestrinMixerEditor::~KestrinMixerEditor()
{
    traceLog (1, "KestrinMixerEditor :: ~KestrinMixerEditor");

    for (int line = 0; line < mNumLines; ++line)
        removeLine (line);
}

int KestrinMixerEditor::getStageParameterIndex (int stage, int line)
{
    const auto row = juce::isPositiveAndBelow (stage, numStages) ? stageRows[stage] : rowRevOnOff;
    return numLineRows * line + row;
}

float KestrinMixerEditor::value (int index) const
{
    return mProcessor->getParameter (index);
}

//==============================================================================
void KestrinMixerEditor::addPairButtons (int pair)
{
    // Returns true only when it has just created the button, so pictures and state are set once
    // and a repeated addLine leaves existing buttons as they are. The pair number is stored under
    // a property name that differs for each kind of button, which tells the three kinds apart.
    const auto make = [this, pair] (std::unique_ptr<KestrinDrawableButton>& button, const juce::String& prefix,
                                    const juce::Identifier& property, bool toggles)
    {
        if (button != nullptr)
            return false;

        button = std::make_unique<KestrinDrawableButton> (prefix + juce::String (pair));
        button->getProperties().set (property, pair);
        button->setClickingTogglesState (toggles);
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        button->setWantsKeyboardFocus (false);
        button->addListener (this);
        return true;
    };

    if (make (mAddButtons[(size_t) pair], "Add line: ", "mAddInstanceButton", false))
    {
        mAddButtons[(size_t) pair]->setImages (KESTRIN_PICTURE (mixer_add), KESTRIN_PICTURE (mixer_add_down));
        addAndMakeVisible (*mAddButtons[(size_t) pair]);
    }

    if (make (mRemoveButtons[(size_t) pair], "Remove line: ", "mDelInstanceButton", false))
    {
        mRemoveButtons[(size_t) pair]->setImages (KESTRIN_PICTURE (mixer_remove), KESTRIN_PICTURE (mixer_remove_down));
        addAndMakeVisible (*mRemoveButtons[(size_t) pair]);
    }

    if (make (mLinkButtons[(size_t) pair], "Link line: ", "mLinkInstanceButton", true))
    {
        auto& link = *mLinkButtons[(size_t) pair];
        link.setImages (KESTRIN_PICTURE (mixer_link_off), KESTRIN_PICTURE (mixer_link_on));
        // Set silently because the listener is already attached and this merely shows the present
        // link state.
        link.setValue (mProcessor->isPairLinked (pair) ? 1.0 : 0.0, juce::dontSendNotification);
        addAndMakeVisible (link);
    }
}

void KestrinMixerEditor::addChannelButton (PerLine<KestrinDrawableButton>& buttons, int line, int row,
                                           const juce::String& prefix, const std::array<juce::Image, 4>& pictures)
{
    auto& button = buttons[(size_t) line];

    if (button == nullptr)
    {
        const auto index = numLineRows * line + row;
        button = std::make_unique<KestrinDrawableButton> (prefix + juce::String (line));
        button->setClickingTogglesState (true);
        button->getProperties().set ("NumParam", index);
        button->setValue (value (index), juce::dontSendNotification);
        button->setImages (pictures[0], pictures[1], pictures[2], pictures[3]);
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        button->setWantsKeyboardFocus (false);
        button->addListener (this);
        addAndMakeVisible (*button);
    }

    // Rows before rowChannelOnOff have no place in this table and would give a negative index.
    if (row >= rowChannelOnOff)
        mChannelControls[(size_t) (row - rowChannelOnOff)][(size_t) line] = button.get();
}

void KestrinMixerEditor::addKnob (PerLine<KestrinSlider>& knobs, int line, int row, const juce::String& prefix)
{
    auto& knob = knobs[(size_t) line];

    if (knob == nullptr)
    {
        const auto& info = parameterInfos[(size_t) row];
        const auto index = numLineRows * line + row;
        knob = std::make_unique<KestrinSlider> (prefix + juce::String (line), row);
        knob->getProperties().set ("NumParam", index);
        knob->setValueTable (getParameterValueTable (row));
        styleKnob (knob.get());
        // The range comes before the value, because a slider limits a value to the range it has at
        // that moment.
        knob->setRange (info.minimum, info.maximum, info.step);

        // Even lines default to the minimum and odd lines to the maximum, so the two lines of a
        // pair start at opposite ends.
        if (row == rowChannelPan)
            knob->setDefaultValue (line % 2 == 1 ? info.maximum : info.minimum);
        else
            knob->setDefaultValue (info.defaultValue);

        // The stored value is a fraction of the range: 0.25 with range 100 and minimum -50 gives
        // -25.
        knob->setValue (value (index) * info.range + info.minimum, juce::dontSendNotification);

        if (row != rowChannelPan)
            knob->setTextValueSuffix (info.unit);

        knob->addListener (this);
        addAndMakeVisible (*knob);
    }

    // rowChannelOnOff is the base of this table, so callers must not pass a lower row.
    mChannelControls[(size_t) (row - rowChannelOnOff)][(size_t) line] = knob.get();
}

// Creates what the line lacks and keeps what it has, so a second call builds nothing twice; labels
// and mono state are refreshed each time. It gives the components no bounds, so a resized call has
// to follow.
void KestrinMixerEditor::addLine (int line)
{
    if (! juce::isPositiveAndBelow (line, maxLines))
        return;

    // The buttons of a pair belong to its even line, and removeLine relies on the same rule.
    if (line % 2 == 0)
        addPairButtons (line / 2);

    if (mSelectAreas[(size_t) line] == nullptr)
    {
        // Made before the line's labels and controls, so those lie above it and get their clicks
        // first. The area catches clicks in the gaps, and its SelectInstance property says which
        // line is meant.
        auto area = std::make_unique<juce::Component> ("Select instance: " + juce::String (line));
        area->getProperties().set ("SelectInstance", line);
        area->addMouseListener (this, false);
        addAndMakeVisible (*area);
        mSelectAreas[(size_t) line] = std::move (area);
    }

    for (auto* labels : { &mCabLabels, &mMicLabels })
    {
        auto& label = (*labels)[(size_t) line];

        if (label != nullptr)
            continue;

        label = std::make_unique<juce::Label> ((labels == &mCabLabels ? "Cab Label instance: " : "Mic Label instance: ")
                                               + juce::String (line), juce::String());
        styleLabel (label.get());
        // Labels lie over the select area and would keep clicks from it, so they carry the same
        // property and listener.
        label->getProperties().set ("SelectInstance", line);
        label->addMouseListener (this, false);
        addAndMakeVisible (*label);
    }

    updateLineLabels (line);

    addChannelButton (mOnOffButtons, line, rowChannelOnOff, "OnOff instance: ",
                      { KESTRIN_PICTURE (mixer_onoff_off), KESTRIN_PICTURE (mixer_onoff_on),
                        KESTRIN_PICTURE (mixer_onoff_off_down), KESTRIN_PICTURE (mixer_onoff_on_down) });
    addChannelButton (mMuteButtons, line, rowChannelMute, "Mute instance: ",
                      { KESTRIN_PICTURE (mixer_mute_off), KESTRIN_PICTURE (mixer_mute_on),
                        KESTRIN_PICTURE (mixer_mute_off_down), KESTRIN_PICTURE (mixer_mute_on_down) });
    addChannelButton (mSoloButtons, line, rowChannelSolo, "Solo instance: ",
                      { KESTRIN_PICTURE (mixer_solo_off), KESTRIN_PICTURE (mixer_solo_on),
                        KESTRIN_PICTURE (mixer_solo_off_down), KESTRIN_PICTURE (mixer_solo_on_down) });

    addKnob (mVolumeSliders, line, rowChannelVol, "Volume instance: ");
    addKnob (mPanSliders, line, rowChannelPan, "Pan instance: ");

    if (mPanCovers[(size_t) line] == nullptr)
    {
        mPanCovers[(size_t) line] = std::make_unique<KestrinHideComponent> (juce::Colour (0xff808080), 0.5f);
        addChildComponent (*mPanCovers[(size_t) line]);
    }

    // One output channel leaves nothing to pan between, so the cover takes the knob's place.
    const auto mono = mProcessor->getTotalNumOutputChannels() == 1;
    mPanCovers[(size_t) line]->setVisible (mono);
    mPanSliders[(size_t) line]->setVisible (! mono);

    for (int stage = 0; stage < numStages; ++stage)
    {
        auto& button = mStageButtons[(size_t) stage][(size_t) line];

        if (button != nullptr)
            continue;

        const auto index = getStageParameterIndex (stage, line);
        const auto pictures = stagePictures (stage);
        button = std::make_unique<KestrinDrawableButton> ("OnOff Stage button: " + juce::String (stage) + " instance: "
                                                          + juce::String (line));
        button->setClickingTogglesState (true);
        addAndMakeVisible (*button);
        button->getProperties().set ("NumParam", index);
        button->setValue (value (index), juce::dontSendNotification);
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        button->setWantsKeyboardFocus (false);
        button->addListener (this);
        button->setImages (pictures[0], pictures[1], pictures[2], pictures[3]);
    }
}

// Does not change mNumLines; the methods that shrink the mixer lower it in the same step. Deleting
// a component also takes it out of its parent, so no separate removal is needed.
void KestrinMixerEditor::removeLine (int line)
{
    if (! juce::isPositiveAndBelow (line, maxLines))
        return;

    if (line % 2 == 0)
    {
        const auto pair = (size_t) (line / 2);
        mRemoveButtons[pair].reset();
        mAddButtons[pair].reset();
        mLinkButtons[pair].reset();
    }

    const auto i = (size_t) line;
    mSelectAreas[i].reset();
    mCabLabels[i].reset();
    mMicLabels[i].reset();
    mOnOffButtons[i].reset();
    mMuteButtons[i].reset();
    mSoloButtons[i].reset();
    mVolumeSliders[i].reset();
    mPanSliders[i].reset();
    mPanCovers[i].reset();

    for (auto& stage : mStageButtons)
        stage[i].reset();
}

void KestrinMixerEditor::setLineCount (int count)
{
    const auto n = juce::jlimit (0, maxLines, count);

    while (mNumLines > n)
        removeLine (--mNumLines);

    while (mNumLines < n)
        addLine (mNumLines++);

    mSelectedLine = 0;
    mNumPairs = n / 2;
    commitSelectedLine();
    resized();
    repaint();
}

bool KestrinMixerEditor::addPair()
{
    if (mNumPairs >= maxPairs)
        return false;

    ++mNumPairs;
    addLine (mNumLines++);
    addLine (mNumLines++);
    mProcessor->setNumInstances (mNumLines, false);
    resized();
    repaint();
    return true;
}

bool KestrinMixerEditor::removeLastPair()
{
    // At least one pair stays.
    if (mNumPairs < 2)
        return false;

    --mNumPairs;

    // The selection moves to the same side of the previous pair: of 6 lines, 5 becomes 3. It is
    // committed before the strips go, so the current line is not one that has been removed.
    if (mSelectedLine >= mNumLines - 2)
    {
        mSelectedLine -= 2;
        commitSelectedLine();
    }

    for (int k = 0; k < 2; ++k)
        removeLine (--mNumLines);

    mProcessor->setNumInstances (mNumLines, false);
    resized();
    repaint();
    return true;
}

//==============================================================================
void KestrinMixerEditor::styleLabel (juce::Label* label)
{
    // The height is in pixels, so resized sets the font again for the scale in use.
    label->setFont (juce::Font (mTypeface).withHeight (displayFontHeight * mfScale));
    label->setColour (juce::Label::backgroundColourId, juce::Colour (0x00ffffff));
    label->setColour (juce::Label::outlineColourId, juce::Colour (0x00ffffff));
    label->setColour (juce::Label::textColourId, juce::Colours::white);
    label->setJustificationType (juce::Justification::centredLeft);
    // Long names are squeezed to 85 percent of their width before they are cut short.
    label->setMinimumHorizontalScale (0.85f);
}

void KestrinMixerEditor::styleKnob (KestrinSlider* knob)
{
    knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob->setColour (juce::Slider::thumbColourId, juce::Colours::white);
    knob->setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0x7fffffff));
    knob->setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
    knob->setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0x66000000));
    knob->setColour (juce::Slider::textBoxHighlightColourId, juce::Colours::black);
    knob->setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::black);
}

// Without an interface the size stays as it is. One and two pairs share one height, and from there
// each pair adds 120 reference units: at scale 1, three pairs give area + 114 and four give area +
// 234.
void KestrinMixerEditor::updateMixerSize()
{
    if (mSimulationInterface == nullptr)
        return;

    const auto area = mSimulationInterface->getMixerAreaHeight();
    const auto height = mNumPairs <= 2 ? area - roundHalfEven (6.0f * mfScale)
                                       : area + roundHalfEven ((float) (pairHeight * mNumPairs - 246) * mfScale);
    setSize (mSimulationInterface->getScaledWidth() - 35, height);
}

void KestrinMixerEditor::layOutLine (int line)
{
    const auto i = (size_t) line;
    const auto right = line % 2 == 1;
    const auto dx = right ? rightLineOffset : 0;
    const auto y0 = pairHeight * (line / 2);

    setScaledBounds (mSelectAreas[i].get(), 119 + dx, y0 + 34, 732, 68);
    setScaledDrawableButtonBounds (mOnOffButtons[i].get(), 132 + dx, y0 + 47, 1.0f);
    setScaledDrawableButtonBounds (mSoloButtons[i].get(), 608 + dx, y0 + 38, 1.0f);
    setScaledDrawableButtonBounds (mMuteButtons[i].get(), 608 + dx, y0 + 70, 1.0f);
    // 1501 is 676 + 825. At half scale that would fall on 750.5, so 1502 is used to land on pixel
    // 751 exactly.
    setScaledSliderBounds (mPanSliders[i].get(), right ? (mfScale == 0.5f ? 1502 : 1501) : 676, y0 + 25, 68, 104, 56, 70);
    setScaledSliderBounds (mVolumeSliders[i].get(), 774 + dx, y0 + 25, 68, 104, 56, 70);
    setScaledLabelBounds (mCabLabels[i].get(), 214 + dx, y0 + 46, 170, 20, 20);
    setScaledLabelBounds (mMicLabels[i].get(), 214 + dx, y0 + 71, 170, 20, 20);

    for (int stage = 0; stage < numStages; ++stage)
        setScaledDrawableButtonBounds (mStageButtons[(size_t) stage][i].get(), stagePlaces[stage].x + dx,
                                       y0 + stagePlaces[stage].y, 1.0f);

    setScaledBounds (mPanCovers[i].get(), 670 + dx, y0 + 36, 80, 65);

    // Pair buttons are placed once, with the even line that owns them.
    if (! right)
    {
        const auto pair = (size_t) (line / 2);
        setScaledDrawableButtonBounds (mRemoveButtons[pair].get(), 1701, y0 + 41, 1.0f);
        setScaledDrawableButtonBounds (mAddButtons[pair].get(), 1701, y0 + 68, 1.0f);
        setScaledDrawableButtonBounds (mLinkButtons[pair].get(), 869, y0 + 53, 1.0f);
    }
}

void KestrinMixerEditor::resized()
{
    // setSize calls resized again when the size differs. The inner call then finds the size
    // unchanged, so the repetition ends there.
    updateMixerSize();

    for (int line = 0; line < mNumLines; ++line)
    {
        layOutLine (line);

        for (auto* label : { mCabLabels[(size_t) line].get(), mMicLabels[(size_t) line].get() })
            if (label != nullptr)
                label->setFont (juce::Font (mTypeface).withHeight (displayFontHeight * mfScale));
    }
}

void KestrinMixerEditor::paint (juce::Graphics& g)
{
    // paintLine draws its digits in this font and sets none itself.
    g.setFont (juce::Font (mTypeface).withHeight (displayFontHeight * mfScale));

    const auto background = pairBackground (mfScale);

    // Each supported scale has its own picture, drawn at its natural size, so only the position is
    // scaled. The 4 is in pixels: pair 1 at scale 0.5 gives 131 * 0.5 - 4 = 61.5, rounded to 62.
    if (background.isValid())
        for (int pair = 0; pair < mNumPairs; ++pair)
            g.drawImageAt (background, roundHalfEven (123.0f * mfScale),
                           roundHalfEven ((float) (11 + pairHeight * pair) * mfScale - 4.0f));

    for (int line = 0; line < mNumLines; ++line)
        paintLine (g, line);
}

void KestrinMixerEditor::paintLine (juce::Graphics& g, int line)
{
    const auto dx = line % 2 == 1 ? rightLineOffset : 0;
    const auto y0 = pairHeight * (line / 2);
    const auto drawScaled = [this, &g] (const juce::Image& image, int x, int y)
    {
        g.drawImage (image, scaled (x), scaled (y), roundHalfEven ((float) image.getWidth() * mfScale),
                     roundHalfEven ((float) image.getHeight() * mfScale), 0, 0, image.getWidth(), image.getHeight());
    };

    // Drawn before the digits so that it lies under them.
    if (line == mSelectedLine)
        drawScaled (KESTRIN_PICTURE (mixer_highlight), 107 + dx, y0 + 10);

    g.setColour (juce::Colours::white);
    // The line number appears as two digits, one above the other: 12 as 1 over 2, and 7 as 0 over
    // 7.
    g.drawText (juce::String (line / 10), scaled (192 + dx), scaled (y0 + 46), scaled (20), scaled (20),
                juce::Justification::centredLeft, false);
    g.drawText (juce::String (line % 10), scaled (192 + dx), scaled (y0 + 71), scaled (20), scaled (20),
                juce::Justification::centredLeft, false);

    // Drawn last, so the frame lies on top of the digits where they overlap.
    drawScaled (KESTRIN_PICTURE (mixer_display_frame), 187 + dx, y0 + 43);
}
