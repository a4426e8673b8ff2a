/*
 * Builds a panel of sample widgets, lays it out at one GUI scale and paints it over a cached
 * background. The constructor creates the widgets through own() and the add helpers, gives them
 * fixed sample values and sets the size last, which runs resized(). That method turns reference
 * coordinates into scaled bounds, fills in what depends on the size and ends with
 * renderBackground(), whose image paint() copies. The sample menu and tooltip are plain components
 * that call the look-and-feel directly, so no pop-up window has to be open.
 */
#include "WidgetGallery.h"

#include "BinaryData.h"
#include "foundation/DefinitionTables.h"
#include "foundation/ParameterDisplay.h"
#include "gui/ComboBoxText.h"
#include "gui/EmbeddedImages.h"
#include "gui/EmbeddedTypefaces.h"
#include "gui/KestrinSliderLabel.h"

namespace kestrin::gallery
{
namespace
{
constexpr int lightStyle = 0;
constexpr int mediumStyle = 2;
constexpr int heavyStyle = 3;

const juce::Colour panelColour (0xff1d1f23);
const juce::Colour amber (0xffffa020);
const juce::Colour captionColour (0xffc9ccd2);

juce::Image picture (const char* data, int size)
{
    return getEmbeddedImage ({ data, size });
}

// The height is in the units of whoever draws: renderBackground() multiplies by mfScale first, so
// 34 becomes 17 at scale 0.5.
juce::Font typeface (int style, float height)
{
    auto font = getEmbeddedTypeface (style, false);
    font.setHeight (height);
    return font;
}

/** The reference areas of the three sections and the footer. */
const juce::Rectangle<int> knobSection (30, 90, 660, 330);
const juce::Rectangle<int> switchSection (710, 90, 660, 330);
const juce::Rectangle<int> textSection (30, 440, 1340, 230);
const juce::Rectangle<int> footer (30, 690, 1340, 100);

const char* const cabinetDescription =
    "Closed-back 4x12 with four 25 W speakers in a birch-ply box. Tight low end, a forward upper "
    "mid-range and a smooth top.\n\nMiked with a dynamic cardioid at the cap edge, 2 cm from the "
    "grille cloth, and a ribbon 30 cm back for the room. Both microphones were recorded in phase "
    "through the same pre-amplifier.\n\nThe impulse is 500 ms long, aligned to its first peak.";

/** Rows of a mixer strip list, drawn in the viewport. */
struct StripRows : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        // Rows follow the component's height, which resized() sets: 360 at scale 1 gives 30 pixels
        // a row, 180 at scale 0.5 gives 15.
        const auto rowHeight = (float) getHeight() / 12.0f;

        for (int i = 0; i < 12; ++i)
        {
            const auto row = juce::Rectangle<float> (0.0f, (float) i * rowHeight, (float) getWidth(), rowHeight).reduced (2.0f, 1.5f);
            g.setColour (i % 2 == 0 ? juce::Colour (0xff2a2c31) : juce::Colour (0xff25272b));
            g.fillRoundedRectangle (row, 2.0f);

            // A square as high as the row, shrunk by 30% of that height on each side, leaves a
            // lamp 40% as wide: 10.8 pixels for a 27-pixel row.
            const auto led = row.withWidth (row.getHeight()).reduced (row.getHeight() * 0.3f);
            g.setColour (i < 4 ? amber : juce::Colour (0xff4a3a20));
            g.fillEllipse (led);

            g.setColour (captionColour);
            g.setFont (typeface (mediumStyle, row.getHeight() * 0.55f));
            g.drawText ("Line " + juce::String (i + 1) + (i % 2 == 0 ? "  A" : "  B"),
                        row.withTrimmedLeft (row.getHeight() * 1.2f), juce::Justification::centredLeft, true);
        }
    }
};

/** A dropped-down menu as the look-and-feel draws its items: ticked, highlighted, with a
    sub-menu, a separator and an inactive item. */
struct MenuSample : juce::Component
{
    // Passes the item states as plain flags, so the picture does not depend on the mouse or on an
    // open menu.
    void paint (juce::Graphics& g) override
    {
        auto& lookAndFeel = getLookAndFeel();
        g.fillAll (lookAndFeel.findColour (juce::PopupMenu::backgroundColourId));

        struct Item
        {
            const char* text;
            bool separator, active, highlighted, ticked, subMenu;
        };

        const Item items[] = { { "Brit 4x12 Vintage", false, true, false, true, false },
                               { "Favourites", false, true, true, false, true },
                               { "", true, true, false, false, false },
                               { "User impulses", false, true, false, false, true },
                               { "No cabinet found", false, false, false, false, false } };

        // The divisor is the number of entries in items and must change with it. Integer division
        // leaves up to four pixels at the bottom, which keep the colour from fillAll().
        const auto rowHeight = getHeight() / 5;
        auto area = getLocalBounds();

        for (const auto& item : items)
        {
            const auto row = area.removeFromTop (rowHeight);
            lookAndFeel.drawPopupMenuItem (g, row, item.separator, item.active, item.highlighted, item.ticked, item.subMenu,
                                           item.text, {}, nullptr, nullptr);
        }
    }
};

/** A tooltip as the look-and-feel sizes and draws it. */
struct TooltipSample : juce::Component
{
    static constexpr const char* text = "Add to favorites";

    // Only the size is wanted: the area is generous so that it does not limit the text, and the
    // position that comes back is replaced by the caller's.
    juce::Rectangle<int> boundsAt (juce::Point<int> position)
    {
        const auto size = getLookAndFeel().getTooltipBounds (text, { 0, 0 }, { 0, 0, 4000, 4000 });
        return size.withPosition (position);
    }

    void paint (juce::Graphics& g) override
    {
        getLookAndFeel().drawTooltip (g, text, getWidth(), getHeight());
    }
};
}

// The scale goes into this object and the look-and-feel before the first widget exists, so nothing
// is created or laid out at another one.
WidgetGallery::WidgetGallery (float scale)
{
    mfScale = scale;
    mLookAndFeel->mfScale = scale;
    setName ("Widget Gallery");
    // Promises that paint() covers the whole area, which holds because the background image has no
    // alpha channel and is as large as the component.
    setOpaque (true);

    // Knobs: the two panel shapes, table rows, a pan row and a covered section.
    addKnob ("Input Slider", rowInVolume, "INPUT", 60, 150, false).setValue (-3.5, juce::dontSendNotification);
    addKnob ("Volume instance: 1", rowChannelVol, "LEVEL", 160, 150, false).setValue (90.0, juce::dontSendNotification);
    addKnob ("Pan instance: 1", rowChannelPan, "PAN", 260, 150, false).setValue (-12.0, juce::dontSendNotification);
    addKnob ("Freq Slider", rowEqFreq0 + 1, "FREQ", 370, 140, true).setValue (49.0, juce::dontSendNotification);
    mRatioKnob = &addKnob ("Ratio Slider", rowCompRatio, "RATIO", 480, 140, true);
    mRatioKnob->setValue (35.0, juce::dontSendNotification);
    auto& covered = addKnob ("Release Slider", rowCompRelease, "RELEASE", 590, 140, true);
    covered.setValue (64.0, juce::dontSendNotification);
    // This knob sits under mCover. The loop below skips it by address, so its value box stays
    // hidden.
    covered.setValueBoxHidden (true);

    for (auto& knob : mKnobs)
        if (knob.slider != &covered)
            knob.slider->setValueBoxShown (true);

    // Small knobs (radius 12 or less) are drawn as a ring with a pointer, without a value box.
    for (int band = 0; band < 6; ++band)
    {
        // Made with own() instead of addKnob(), so these knobs have no entry in mKnobs and
        // resized() places them in a loop of their own.
        auto& mini = own<KestrinSlider> ("EQ Gain " + juce::String (band), rowEqFreq0 + band);
        mini.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        mini.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        // Angles run clockwise from the top: 1.2 pi to 2.8 pi is 216 to 504 degrees, a sweep of
        // 288 degrees centred on 360, so the middle value points straight up.
        mini.setRotaryParameters (juce::MathConstants<float>::pi * 1.2f, juce::MathConstants<float>::pi * 2.8f, true);
        mini.setRange (-12.0, 12.0, 0.5);
        // Spreads the six pointers over the range: -9, -5.5, -2, 1.5, 5 and 8.5, each on the 0.5
        // step.
        mini.setValue (-9.0 + 3.5 * band, juce::dontSendNotification);
        mini.setColour (juce::Slider::rotarySliderFillColourId, amber);
        mMiniKnobs.push_back (&mini);
    }

    mMiniCaption = &addCaption ("EQ GAINS");
    mMiniCaption->setJustificationType (juce::Justification::centredLeft);

    // Children added later lie in front, so the cover has to be created after the knobs to lie
    // over the release knob.
    mCover = &own<KestrinHideComponent> (juce::Colour (0xff000000), 0.55f);

    // Switches: the effect sections' on/off buttons and the three equaliser selectors.
    mOnOffButtons.push_back ({ &addOnOffButton ("Exciter OnOff", false), { 750, 170 } });
    mOnOffButtons.push_back ({ &addOnOffButton ("Comp OnOff", true), { 860, 170 } });
    mOnOffButtons.push_back ({ &addOnOffButton ("Rev OnOff", true), { 970, 170 } });
    mSwitches.push_back ({ &addThreeWaySwitch ("Guitar Bass EQ Switch", 3, { 0, 1, 2 }, 0), { 760, 290 } });
    // Four states but three positions: state 3 gets the first picture, 2 the second and 0 the
    // third, so state 1 has none. The initial state 2 shows the middle position.
    mSwitches.push_back ({ &addThreeWaySwitch ("Type EQ Switch LOW", 4, { 3, 2, 0 }, 2), { 870, 290 } });
    mSwitches.push_back ({ &addThreeWaySwitch ("Type EQ Switch HIGH", 5, { 1, 2, 4 }, 4), { 980, 290 } });

    mCaptions.push_back ({ &addCaption ("EXCITER"), { 750, 140, 88, 26 } });
    mCaptions.push_back ({ &addCaption ("COMP"), { 860, 140, 88, 26 } });
    mCaptions.push_back ({ &addCaption ("REVERB"), { 970, 140, 88, 26 } });
    mCaptions.push_back ({ &addCaption ("EQ MODE"), { 745, 260, 88, 26 } });
    mCaptions.push_back ({ &addCaption ("LOW TYPE"), { 855, 260, 88, 26 } });
    mCaptions.push_back ({ &addCaption ("HIGH TYPE"), { 965, 260, 88, 26 } });

    mCompareButton = &own<juce::TextButton> ("Compare");
    mCompareButton->setName ("Compare");
    mDontShowToggle = &own<juce::ToggleButton> ("Don't show again");
    // The constructor argument became both the visible text and the component name; this changes
    // only the name.
    mDontShowToggle->setName ("Dont Show Toggle");
    mDontShowToggle->setToggleState (true, juce::dontSendNotification);
    mDontShowToggle->setColour (juce::ToggleButton::textColourId, captionColour);
    mDontShowToggle->setColour (juce::ToggleButton::tickColourId, amber);
    mDontShowToggle->setColour (juce::ToggleButton::tickDisabledColourId, juce::Colour (0xff6c6e73));

    // Text and lists.
    mDescription = &own<KestrinTextLabel> ("Cab Description");
    mDescription->setColour (juce::TextEditor::textColourId, captionColour);
    mDescription->setFont (typeface (1, 20.0f));
    mDescription->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);

    mCabBox = &own<juce::ComboBox> ("Cab Box");
    mCabBox->addItem ("Brit 4x12 Vintage", 1);
    mCabBox->addItem ("Open Back 2x12", 2);
    mCabBox->setSelectedId (1, juce::dontSendNotification);
    mCabBox->setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff111214));
    mCabBox->setColour (juce::ComboBox::textColourId, captionColour);
    mCabBox->setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff3a3d42));
    mCabBox->setColour (juce::ComboBox::buttonColourId, juce::Colour (0xff411385));
    mCabBox->setColour (juce::ComboBox::arrowColourId, juce::Colours::white);
    // Follows setSelectedId(), which puts the item's own text in the box and would otherwise
    // overwrite this one.
    setTextWithoutSelection (*mCabBox, "My Room 2x12.wav");

    mStripViewport = &own<KestrinViewport> ("Mixer Viewport");
    mStrips = std::make_unique<StripRows>();
    // False leaves ownership with mStrips: the viewport does not delete the component it shows.
    mStripViewport->setViewedComponent (mStrips.get(), false);
    mStripViewport->setScrollBarsShown (true, false);
    mStripViewport->getVerticalScrollBar().setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0xff262626));
    mStripViewport->getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff808080));

    mMenuSample = &own<MenuSample>();
    mTooltipSample = &own<TooltipSample>();

    // The large captioned buttons of the update dialog.
    const auto captionImage = picture (KestrinBinary::caption_button_png, KestrinBinary::caption_button_pngSize);
    const auto captionDown = picture (KestrinBinary::caption_button_down_png, KestrinBinary::caption_button_down_pngSize);

    // Iterates over the addresses of the two members, so assigning through button sets the member
    // itself, and comparing addresses tells which button is being built.
    for (auto* button : { &mDownloadButton, &mLaterButton })
    {
        const auto download = button == &mDownloadButton;
        *button = &own<KestrinDrawableButton> (download ? "Download Button" : "Later Button");
        (*button)->setClickingTogglesState (false);
        (*button)->setImages (captionImage, captionDown);
        (*button)->setCaptionLabel (download ? "Download Caption" : "Later Caption",
                                    download ? "Download update" : "Remind me later");
        (*button)->getCaptionLabel()->setFont (typeface (heavyStyle, 36.0f));
        (*button)->getCaptionLabel()->setColour (juce::Label::textColourId, download ? amber : captionColour);
        (*button)->getCaptionLabel()->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    }

    // Has to stay last: it calls resized() at once, which uses the widget pointers and lists
    // filled above.
    setSize (scaled (referenceWidth), scaled (referenceHeight));
}

// Releases the widgets from newest to oldest, the viewport among them, and only then the strips it
// displayed, so the viewport does not outlive its content. mLookAndFeel goes after this body, when
// the widgets are gone.
WidgetGallery::~WidgetGallery()
{
    while (! mChildren.empty())
        mChildren.pop_back();

    mStrips.reset();
}

// Picks range and suffix from the row and records slider, caption and reference position in mKnobs
// for resized(). The returned reference stays valid as more knobs are added, since the slider
// itself lives on the heap.
KestrinSlider& WidgetGallery::addKnob (const juce::String& name, int row, const juce::String& caption, int x, int y,
                                      bool large)
{
    auto& slider = own<KestrinSlider> (name, row);
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setRotaryParameters (juce::MathConstants<float>::pi * 1.2f, juce::MathConstants<float>::pi * 2.8f, true);
    slider.setValueTable (getParameterValueTable (row));

    // A row with a value table works in positions 0 to 127. The table test comes first, so the pan
    // range applies only if that row has no table.
    if (getParameterValueTable (row) != nullptr)
        slider.setRange (0.0, 127.0, 1.0);
    else if (row == rowChannelPan)
        slider.setRange (-50.0, 50.0, 1.0);
    else
        slider.setRange (-24.0, 24.0, 0.1);

    // Rows not named here fall through to " dB", so a row with another unit needs its own case.
    const auto suffix = row == rowEqFreq0 + 1 ? " Hz" : row == rowCompRatio ? ":1" : row == rowCompRelease ? " ms"
                                                : row == rowChannelPan ? "" : " dB";
    slider.setTextValueSuffix (suffix);
    slider.setColour (juce::Slider::rotarySliderFillColourId, amber);
    slider.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff8a8d93));
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
    slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff0f1012));
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff3a3d42));

    mKnobs.push_back ({ &slider, &addCaption (caption), x, y, large });
    return slider;
}

KestrinDrawableButton& WidgetGallery::addOnOffButton (const juce::String& name, bool on)
{
    auto& button = own<KestrinDrawableButton> (name);
    button.setImages (picture (KestrinBinary::fx_onoff_off_png, KestrinBinary::fx_onoff_off_pngSize),
                      picture (KestrinBinary::fx_onoff_on_png, KestrinBinary::fx_onoff_on_pngSize),
                      picture (KestrinBinary::fx_onoff_off_down_png, KestrinBinary::fx_onoff_off_down_pngSize),
                      picture (KestrinBinary::fx_onoff_on_down_png, KestrinBinary::fx_onoff_on_down_pngSize));
    button.setValue (on ? 1.0 : 0.0, juce::dontSendNotification);
    button.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    return button;
}

// order[i] is the state that picture i stands for, so the array may hold at most three entries,
// one for each picture. With { 1, 2, 4 }, states 0 and 3 get no picture.
KestrinImagesButton& WidgetGallery::addThreeWaySwitch (const juce::String& name, int numStates,
                                                       const juce::Array<int>& order, int state)
{
    const juce::Image positions[] = {
        picture (KestrinBinary::eq_switch_position1_png, KestrinBinary::eq_switch_position1_pngSize),
        picture (KestrinBinary::eq_switch_position2_png, KestrinBinary::eq_switch_position2_pngSize),
        picture (KestrinBinary::eq_switch_position3_png, KestrinBinary::eq_switch_position3_pngSize)
    };

    auto& button = own<KestrinImagesButton>();
    button.setName (name);
    button.setNumberOfStates (numStates);

    for (int i = 0; i < order.size(); ++i)
        button.setStateImages (order[i], positions[i], positions[i], positions[i]);

    button.setStateOrder (order);
    button.setValue (state, juce::dontSendNotification);
    button.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    return button;
}

juce::Label& WidgetGallery::addCaption (const juce::String& text)
{
    auto& label = own<juce::Label> (text + " Caption", text);
    label.setFont (typeface (heavyStyle, 14.0f));
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, captionColour);
    label.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    return label;
}

void WidgetGallery::openValueEditor()
{
    mRatioKnob->editValueAsText();
    // Laying out again makes boundsAt() ask for the tooltip size anew; the other bounds come from
    // the same reference numbers as before.
    resized(); // tooltips are smaller while a modal component runs
}

//==============================================================================
void WidgetGallery::resized()
{
    for (const auto& knob : mKnobs)
    {
        if (knob.large)
            setScaledSliderBounds (knob.slider, knob.x, knob.y, 86, 116, 72, 84);
        else
            setScaledSliderBounds (knob.slider, knob.x, knob.y + 10, 68, 104, 56, 70);

        // Centres the caption under its knob: for the small knob at x = 60, 54 + 80 / 2 and 60 +
        // 68 / 2 are both 94. For large ones, 98 / 2 - 6 equals 86 / 2.
        setScaledLabelBounds (knob.caption, knob.x - 6, knob.y + 126, knob.large ? 98 : 80, 24, 15);
    }

    // Spans x 575 to 685 and y 130 to 300, which takes in the release knob at 590, 140 and its
    // caption, which ends at 682 across and 290 down.
    setScaledBounds (mCover, 575, 130, 110, 170);

    for (size_t band = 0; band < mMiniKnobs.size(); ++band)
        setScaledBounds (mMiniKnobs[band], 200 + 62 * (int) band, 342, 26, 26);

    setScaledLabelBounds (mMiniCaption, 60, 343, 130, 24, 15);

    for (const auto& [button, position] : mOnOffButtons)
        setScaledDrawableButtonBounds (button, position.x, position.y, 1.0f);

    for (const auto& [button, position] : mSwitches)
        setScaledImagesButtonBounds (button, position.x, position.y);

    // With captions 88 wide and 110 apart, widening by 10 on each side still leaves 2 units
    // between neighbours.
    for (const auto& [label, area] : mCaptions)
        setScaledLabelBounds (label, area.getX() - 10, area.getY(), area.getWidth() + 20, area.getHeight(), 15);

    setScaledBounds (mCompareButton, 1120, 170, 200, 40);
    setScaledBounds (mDontShowToggle, 1110, 294, 240, 28);
    mDontShowToggle->setColour (juce::ToggleButton::textColourId, captionColour);

    setScaledTextEditorBounds (mDescription, 50, 490, 560, 160, 20, 14);
    mDescription->setText (cabinetDescription); // wrapped with the scroll bar it needs
    setScaledBounds (mCabBox, 660, 500, 330, 24);
    mCabBox->setColour (juce::ComboBox::textColourId, captionColour);
    setScaledBounds (mStripViewport, 1040, 490, 300, 160);
    mStripViewport->setScrollBarThickness (scaled (14));
    // The visible width depends on the viewport bounds and bar thickness, so both are set first. A
    // height of 360 against 160 visible is what makes the list scroll.
    mStrips->setSize (mStripViewport->getMaximumVisibleWidth(), scaled (360));
    // Comes after the strips have their size, since a viewport limits the position to its content.
    // At scale 1 the offset of 40 hides the first row and a third of the second.
    mStripViewport->setViewPosition (0, scaled (40));

    setScaledBounds (mMenuSample, 660, 540, 330, 110);
    // The cast holds because mTooltipSample is assigned only from own<TooltipSample>().
    mTooltipSample->setBounds (static_cast<TooltipSample*> (mTooltipSample)->boundsAt ({ scaled (1110), scaled (350) }));

    setScaledCaptionButtonBounds (mDownloadButton, 300);
    setScaledCaptionButtonBounds (mLaterButton, 740);

    renderBackground();
}

// Draws plate, section frames and header once per layout, so a repaint costs one image copy.
void WidgetGallery::renderBackground()
{
    const auto w = getWidth(), h = getHeight();
    // An image needs at least one pixel each way, while the loops below use the true size and do
    // nothing when it is 0. Clearing is skipped because they write each pixel of a normal size.
    mBackground = juce::Image (juce::Image::RGB, juce::jmax (1, w), juce::jmax (1, h), false);

    {
        // Dark anodised plate: a soft vertical fall-off with fine seeded grain.
        juce::Image::BitmapData pixels (mBackground, juce::Image::BitmapData::writeOnly);
        // The fixed seed repeats the same grain for a given size, so screenshots stay comparable
        // between runs.
        juce::Random grain (0x6a11e7);

        for (int y = 0; y < h; ++y)
        {
            // Falls linearly from 1.12 at the top to just over 0.90 at the bottom: row 400 of 800
            // gets 1.01.
            const auto shade = 1.12f - 0.22f * (float) y / (float) juce::jmax (1, h);

            for (int x = 0; x < w; ++x)
            {
                const auto n = 1.0f + 0.035f * (grain.nextFloat() - 0.5f);
                pixels.setPixelColour (x, y, panelColour.withMultipliedBrightness (shade * n));
            }
        }
    }

    // Created after the block above has closed, because the pixel access must end before anything
    // else draws into the image.
    juce::Graphics g (mBackground);

    // Takes reference units. The dark fill and an outline running from dark at top left to light
    // at bottom right make the area look sunken. An empty title, as for the footer, leaves the
    // text out.
    auto inset = [&] (juce::Rectangle<int> reference, const juce::String& title)
    {
        const auto area = juce::Rectangle<float> ((float) scaled (reference.getX()), (float) scaled (reference.getY()),
                                                  (float) scaled (reference.getWidth()), (float) scaled (reference.getHeight()));
        const auto corner = 10.0f * mfScale;
        g.setColour (juce::Colours::black.withAlpha (0.28f));
        g.fillRoundedRectangle (area, corner);
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.6f), area.getTopLeft(),
                                                 juce::Colours::white.withAlpha (0.12f), area.getBottomRight(), false));
        // The line is kept at least one pixel wide: at scale 0.5, 0.75 becomes 1.
        g.drawRoundedRectangle (area.reduced (0.5f), corner, juce::jmax (1.0f, 1.5f * mfScale));

        if (title.isNotEmpty())
        {
            g.setFont (typeface (heavyStyle, 16.0f * mfScale).withExtraKerningFactor (0.18f));
            const auto titleArea = area.reduced (18.0f * mfScale, 8.0f * mfScale).withHeight (22.0f * mfScale);
            g.setColour (juce::Colours::black.withAlpha (0.7f));
            // Drawn first and one pixel higher, this dark copy stays visible as an edge above the
            // amber letters.
            g.drawText (title, titleArea.translated (0.0f, -1.0f), juce::Justification::centredLeft, false);
            g.setColour (amber.withAlpha (0.85f));
            g.drawText (title, titleArea, juce::Justification::centredLeft, false);
        }
    };

    inset (knobSection, "PARAMETER KNOBS");
    inset (switchSection, "PICTURE BUTTONS");
    inset (textSection, "TEXT, LISTS AND STRIPS");
    inset (footer, {});

    // Header: the product name and the scale shown.
    g.setColour (juce::Colour (0xffe9e4da));
    g.setFont (typeface (heavyStyle, 34.0f * mfScale).withExtraKerningFactor (0.06f));
    g.drawText ("KESTRIN VELMORA", juce::Rectangle<float> (30.0f, 18.0f, 600.0f, 50.0f) * mfScale,
                juce::Justification::centredLeft, false);
    g.setColour (captionColour.withAlpha (0.8f));
    g.setFont (typeface (lightStyle, 24.0f * mfScale));
    g.drawText ("Widget gallery  |  GUI scale " + juce::String (mfScale, 2),
                juce::Rectangle<float> (760.0f, 18.0f, 610.0f, 50.0f) * mfScale, juce::Justification::centredRight, false);
    g.setColour (amber.withAlpha (0.7f));
    g.fillRect (juce::Rectangle<float> (30.0f, 72.0f, 1340.0f, 2.0f) * mfScale);
}

void WidgetGallery::paint (juce::Graphics& g)
{
    // Relies on resized() having built the image for the current size, as it is drawn without
    // scaling.
    g.drawImageAt (mBackground, 0, 0);
}
}
