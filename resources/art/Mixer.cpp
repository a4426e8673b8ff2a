// Pictures of the mixer: the strip buttons, the pair buttons and link switch, the pair
// backgrounds at the three GUI scales, the selected-line highlight and the display frame.

#include "ViewButtons.h"
#include "art/ArtRegistry.h"

namespace kestrin::art
{
namespace
{
using namespace view;

// The accents of the power, mute and solo buttons, followed by the two surfaces of the pair
// background, the display glass and the strip metal.
const juce::Colour powerGreen { 0xff59f070 };
const juce::Colour muteRed { 0xffff4b3c };
const juce::Colour soloYellow { 0xffffd340 };
const juce::Colour lcdGlass { 0xff0a1b22 };
const juce::Colour stripMetal { 0xff2c2e33 };

juce::Image renderPowerButton (bool on, bool pressed)
{
    // The cap comes from renderButton with an empty caption, and the power symbol is then drawn on
    // top. Both get the same on and pressed flags so that cap and symbol agree.
    auto image = renderButton (45, 33, { "", false, powerGreen, 10.0f, 5.0f, 0x201u }, on, pressed);
    juce::Graphics g (image);

    // The symbol moves down one pixel when pressed, from 15.5 to 16.5.
    const auto centre = juce::Point<float> (22.5f, 15.5f + (pressed ? 1.0f : 0.0f));
    juce::Path glyph;
    // The ring starts and ends 0.55 radians from the top, which leaves a gap of about 63 degrees.
    // The stem passes through it, from 9 above the centre to 2 above.
    glyph.addCentredArc (centre.x, centre.y, 7.0f, 7.0f, 0.0f, 0.55f, juce::MathConstants<float>::twoPi - 0.55f, true);
    glyph.startNewSubPath (centre.x, centre.y - 9.0f);
    glyph.lineTo (centre.x, centre.y - 2.0f);
    juce::Path stroke;
    // The stroke is turned into a filled outline so that the glow and the symbol itself use
    // exactly the same shape.
    juce::PathStrokeType (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (stroke, glyph);

    if (on)
        drawGlow (g, stroke, powerGreen, 4, 0.9f);

    // The glow is drawn before the symbol, so the brighter green stays crisp on top of it.
    g.setColour (on ? powerGreen.brighter (0.4f) : dimText);
    g.fillPath (stroke);
    return image;
}

// The text buttons' styles are built in one place, so every state of a button shares its caption,
// accent and seed and differs only through the flags given to renderButton. The values are
// positional, so their order must follow ButtonStyle.
ButtonStyle muteStyle() { return { "MUTE", true, muteRed, 9.5f, 4.0f, 0x202u }; }
ButtonStyle soloStyle() { return { "SOLO", true, soloYellow, 9.5f, 4.0f, 0x203u }; }
ButtonStyle addStyle() { return { "ADD", false, amber, 10.0f, 3.0f, 0x204u }; }
ButtonStyle removeStyle() { return { "REMOVE", false, amber, 9.0f, 3.0f, 0x205u }; }

ButtonStyle stageStyle (int stage)
{
    // The stage must be 0 to 5; it indexes the table without a check. The order here fixes which
    // caption goes with which mixer_stage number in the registrations below.
    static const char* const captions[] = { "POWER AMP", "MIKING", "REV", "EQ", "EXC", "CMP" };
    // The two wide stages get the larger value of 11, the narrow ones 10. The seed counts up with
    // the stage, 0x210 to 0x215, so no two stages share one.
    return { captions[stage], true, amber, stage < 2 ? 11.0f : 10.0f, 4.0f, 0x210u + (uint32_t) stage };
}

// Stages 0 and 1 are 110 wide, the other four 57. The stage registrations repeat these widths.
int stageWidth (int stage) { return stage < 2 ? 110 : 57; }

juce::Image renderStage (int stage, bool on, bool pressed)
{
    return renderButton (stageWidth (stage), 28, stageStyle (stage), on, pressed);
}

/** The Link slide switch, 58 x 36: lever left when off, right and lit when on. */
juce::Image renderLinkSwitch (bool on)
{
    auto image = makeImage (58, 36);
    juce::Graphics g (image);

    // The switch is painted from back to front: plate, caption, slot, light, lever. The lever must
    // come last because it hides part of the lit slot.
    const auto plateArea = juce::Rectangle<float> (1.0f, 2.0f, 56.0f, 32.0f);
    juce::Path plateOutline;
    plateOutline.addRoundedRectangle (plateArea, 6.0f);
    drawSoftShadow (g, plateOutline, 3, { 0, 2 }, 0.6f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a3c42), plateArea.getTopLeft(),
                                             juce::Colour (0xff1c1d20), plateArea.getBottomLeft(), false));
    g.fillPath (plateOutline);
    drawBevel (g, plateArea, 6.0f, 1.2f);

    drawEngravedText (g, "LINK", { 0.0f, 3.0f, 58.0f, 11.0f }, latoFont (Cut::heavy, 9.0f), on ? litText : dimText);

    // The slot runs from x = 9 to 49 and is centred on y = 23, which also gives the lever its
    // height.
    const auto slot = juce::Rectangle<float> (9.0f, 19.0f, 40.0f, 8.0f);
    g.setColour (juce::Colour (0xff0b0c0e));
    g.fillRoundedRectangle (slot, 4.0f);
    drawBevel (g, slot.expanded (1.0f), 4.5f, 1.0f, 1.0f, false);

    if (on)
    {
        juce::Path glowPath;
        // The lit bar covers x from 11 to 47. With the lever on the right, the part from 11 to 32
        // stays visible to its left.
        glowPath.addRoundedRectangle (slot.reduced (2.0f, 2.5f), 1.5f);
        drawGlow (g, glowPath, amber, 4, 0.8f);
        g.setColour (amber);
        g.fillPath (glowPath);
    }

    // The lever is 16 wide, so it covers 10 to 26 when off and 32 to 48 when on. Both ends stay 1
    // pixel inside the slot.
    const auto lever = juce::Rectangle<float> (16.0f, 14.0f).withCentre ({ on ? 40.0f : 18.0f, slot.getCentreY() });
    juce::Path leverOutline;
    leverOutline.addRoundedRectangle (lever, 3.0f);
    drawSoftShadow (g, leverOutline, 3, { 1, 2 }, 0.7f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe6e8ec), lever.getTopLeft(),
                                             juce::Colour (0xff7a7d84), lever.getBottomRight(), false));
    g.fillPath (leverOutline);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.strokePath (leverOutline, juce::PathStrokeType (0.8f));

    for (int ridge = -1; ridge <= 1; ++ridge)
    {
        // Three grip ridges 4 pixels apart, at 14, 18 and 22 when off. Each is a dark line with a
        // light one directly to its right, which reads as a groove lit from one side.
        const auto x = (int) lever.getCentreX() + ridge * 4;
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.drawVerticalLine (x, lever.getY() + 3.0f, lever.getBottom() - 3.0f);
        g.setColour (juce::Colours::white.withAlpha (0.5f));
        g.drawVerticalLine (x + 1, lever.getY() + 3.0f, lever.getBottom() - 3.0f);
    }

    return image;
}

juce::Colour engraving() { return juce::Colour (0xffa9abb0); }

/** One strip's plate inside the pair background (reference pixels, relative to the picture). */
void drawStripPlate (juce::Image& image, float x)
{
    // The x offset also goes into the texture seed, so the two plates, at 0 and 821, do not get
    // the same one. It is cast to int here and for the grooves, so pass whole pixels or the parts
    // will drift apart.
    const auto area = juce::Rectangle<int> ((int) x, 4, 732, 96);
    view::drawRecessedPlate (image, area, 6.0f, stripMetal, 0x230u + (uint32_t) x);

    juce::Graphics g (image);
    // The glass has the same 190 x 50 size as the picture made by renderDisplayFrame. Change one
    // and the other must follow.
    const auto lcd = juce::Rectangle<float> (x + 64.0f, 36.0f, 190.0f, 50.0f);
    g.setColour (lcdGlass);
    g.fillRoundedRectangle (lcd, 4.0f);

    const auto label = latoFont (Cut::heavy, 10.0f);
    // Labels are placed relative to x, so both strips carry the same lettering. Each box is as
    // wide as the group it names; the first one matches the glass.
    drawEngravedText (g, "CABINET / MIC", { x + 64.0f, 12.0f, 190.0f, 14.0f }, label, engraving());
    drawEngravedText (g, "STAGES", { x + 270.0f, 12.0f, 212.0f, 14.0f }, label, engraving());
    drawEngravedText (g, "PAN", { x + 553.0f, 10.0f, 68.0f, 14.0f }, label, engraving());
    drawEngravedText (g, "VOLUME", { x + 651.0f, 10.0f, 68.0f, 14.0f }, label, engraving());

    g.setColour (juce::Colours::black.withAlpha (0.5f));
    // Two engraved grooves separate display, stages and the pan and volume controls. The dark
    // lines stand at 263 and 543 and the light ones a pixel further right.
    g.drawVerticalLine ((int) x + 263, 14.0f, 92.0f);
    g.drawVerticalLine ((int) x + 543, 14.0f, 92.0f);
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    g.drawVerticalLine ((int) x + 264, 14.0f, 92.0f);
    g.drawVerticalLine ((int) x + 544, 14.0f, 92.0f);
}

juce::Image renderPairBackground (int width, int height)
{
    // Everything is laid out once at the largest size, and the smaller sizes are scaled from it,
    // so positions are kept in a single set of numbers. The strips cover 0 to 732 and 821 to 1553.
    auto reference = makeImage (1634, 103);
    drawStripPlate (reference, 0.0f);
    drawStripPlate (reference, 821.0f);

    {
        juce::Graphics g (reference);
        // The link well lies between the strips with 6 pixels on either side: 732 + 6 = 738 and
        // 815 + 6 = 821. The pair well likewise starts 6 after the second strip, at 1559.
        const auto linkWell = juce::Rectangle<float> (738.0f, 38.0f, 77.0f, 52.0f);
        drawBevel (g, linkWell, 6.0f, 1.2f, 0.8f, false);
        const auto pairWell = juce::Rectangle<float> (1559.0f, 28.0f, 74.0f, 72.0f);
        drawBevel (g, pairWell, 6.0f, 1.2f, 0.8f, false);
        drawEngravedText (g, "PAIR", { 1559.0f, 12.0f, 74.0f, 14.0f }, latoFont (Cut::heavy, 10.0f), engraving());
    }

    // The full size is returned as drawn, without resampling. Only the width is compared, so a
    // width of 1634 always goes with 103 rows.
    if (width == reference.getWidth())
        return reference;

    auto image = makeImage (width, height);
    juce::Graphics g (image);
    // Smooth resampling matters here because the grooves are one pixel wide and the lettering is
    // small.
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // The picture is stretched to fill the target, so rounded sizes leave no empty edge. Half of
    // 103 would be 51.5 rows, for instance, and the small picture has 52.
    g.drawImage (reference, image.getBounds().toFloat());
    return image;
}

/** The selected line's highlight, 768 x 114: a glowing amber outline round the strip. */
juce::Image renderHighlight()
{
    auto image = makeImage (768, 114);
    juce::Graphics g (image);
    juce::Path outline;
    // The outline keeps 12 pixels from the left, right and bottom edges and 24 from the top, which
    // leaves room for the glow to fade.
    outline.addRoundedRectangle (juce::Rectangle<float> (12.0f, 24.0f, 744.0f, 78.0f), 8.0f);
    juce::Path ring;
    // The line is made into a ring shape of its own, so the glow follows the line and not the
    // whole area. The inside gets only 5% amber, through which the strip stays readable.
    juce::PathStrokeType (2.0f).createStrokedPath (ring, outline);
    drawGlow (g, ring, amber, 6, 0.9f);
    g.setColour (amber.withAlpha (0.9f));
    g.fillPath (ring);
    g.setColour (amber.withAlpha (0.05f));
    g.fillPath (outline);
    return image;
}

/** The frame of a line's display, 190 x 50: a bezel round a tinted glass window that lets
    the digits under it show. */
juce::Image renderDisplayFrame()
{
    auto image = makeImage (190, 50);
    juce::Graphics g (image);
    const auto outer = juce::Rectangle<float> (0.5f, 0.5f, 189.0f, 49.0f);
    // The window is 3 pixels smaller than the bezel on each side, which makes it 183 x 43.
    const auto glass = outer.reduced (3.0f);

    juce::Path bezel;
    bezel.addRoundedRectangle (outer, 5.0f);
    bezel.addRoundedRectangle (glass, 3.0f);
    // With the even-odd rule the inner rectangle cuts a hole into the outer one. Under the
    // non-zero rule the opaque bezel gradient could fill the window too and hide the digits.
    bezel.setUsingNonZeroWinding (false);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff45474d), outer.getTopLeft(),
                                             juce::Colour (0xff141518), outer.getBottomLeft(), false));
    g.fillPath (bezel);
    drawBevel (g, glass.expanded (0.5f), 3.0f, 1.0f, 1.0f, false);

    // The tint is 12% and the sheen below starts at 10%, both low enough for the digits to show
    // through.
    g.setColour (juce::Colour (0xff1d6f8c).withAlpha (0.12f));
    g.fillRoundedRectangle (glass, 3.0f);
    // The sheen fades to nothing over the top 18 rows, the same height as the shape it fills, so
    // no edge shows at its bottom.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.10f), glass.getTopLeft(),
                                             juce::Colours::transparentWhite, glass.getTopLeft().translated (0.0f, 18.0f), false));
    g.fillRoundedRectangle (glass.withHeight (18.0f), 3.0f);
    return image;
}

// Each toggle has four pictures. The renderer takes on first and pressed second, so the name
// ending off_down means (false, true) and on_down means (true, true). All four share one size and
// can be exchanged in place.
const Registration onOffOff { { "mixer_onoff_off", 45, 33, 1, "png", [] { return renderPowerButton (false, false); } } };
const Registration onOffOn { { "mixer_onoff_on", 45, 33, 1, "png", [] { return renderPowerButton (true, false); } } };
const Registration onOffOffDown { { "mixer_onoff_off_down", 45, 33, 1, "png", [] { return renderPowerButton (false, true); } } };
const Registration onOffOnDown { { "mixer_onoff_on_down", 45, 33, 1, "png", [] { return renderPowerButton (true, true); } } };

// Here the size appears twice in each entry, once for the registry and once for renderButton; the
// two must stay equal.
const Registration muteOff { { "mixer_mute_off", 58, 31, 1, "png", [] { return renderButton (58, 31, muteStyle(), false, false); } } };
const Registration muteOn { { "mixer_mute_on", 58, 31, 1, "png", [] { return renderButton (58, 31, muteStyle(), true, false); } } };
const Registration muteOffDown { { "mixer_mute_off_down", 58, 31, 1, "png", [] { return renderButton (58, 31, muteStyle(), false, true); } } };
const Registration muteOnDown { { "mixer_mute_on_down", 58, 31, 1, "png", [] { return renderButton (58, 31, muteStyle(), true, true); } } };

const Registration soloOff { { "mixer_solo_off", 58, 31, 1, "png", [] { return renderButton (58, 31, soloStyle(), false, false); } } };
const Registration soloOn { { "mixer_solo_on", 58, 31, 1, "png", [] { return renderButton (58, 31, soloStyle(), true, false); } } };
const Registration soloOffDown { { "mixer_solo_off_down", 58, 31, 1, "png", [] { return renderButton (58, 31, soloStyle(), false, true); } } };
const Registration soloOnDown { { "mixer_solo_on_down", 58, 31, 1, "png", [] { return renderButton (58, 31, soloStyle(), true, true); } } };

// The number in the name is the stage index passed to renderStage. The registered width must agree
// with stageWidth: 110 for stages 0 and 1, 57 for 2 to 5.
const Registration stage0Off { { "mixer_stage0_off", 110, 28, 1, "png", [] { return renderStage (0, false, false); } } };
const Registration stage0On { { "mixer_stage0_on", 110, 28, 1, "png", [] { return renderStage (0, true, false); } } };
const Registration stage0OffDown { { "mixer_stage0_off_down", 110, 28, 1, "png", [] { return renderStage (0, false, true); } } };
const Registration stage0OnDown { { "mixer_stage0_on_down", 110, 28, 1, "png", [] { return renderStage (0, true, true); } } };
const Registration stage1Off { { "mixer_stage1_off", 110, 28, 1, "png", [] { return renderStage (1, false, false); } } };
const Registration stage1On { { "mixer_stage1_on", 110, 28, 1, "png", [] { return renderStage (1, true, false); } } };
const Registration stage1OffDown { { "mixer_stage1_off_down", 110, 28, 1, "png", [] { return renderStage (1, false, true); } } };
const Registration stage1OnDown { { "mixer_stage1_on_down", 110, 28, 1, "png", [] { return renderStage (1, true, true); } } };
const Registration stage2Off { { "mixer_stage2_off", 57, 28, 1, "png", [] { return renderStage (2, false, false); } } };
const Registration stage2On { { "mixer_stage2_on", 57, 28, 1, "png", [] { return renderStage (2, true, false); } } };
const Registration stage2OffDown { { "mixer_stage2_off_down", 57, 28, 1, "png", [] { return renderStage (2, false, true); } } };
const Registration stage2OnDown { { "mixer_stage2_on_down", 57, 28, 1, "png", [] { return renderStage (2, true, true); } } };
const Registration stage3Off { { "mixer_stage3_off", 57, 28, 1, "png", [] { return renderStage (3, false, false); } } };
const Registration stage3On { { "mixer_stage3_on", 57, 28, 1, "png", [] { return renderStage (3, true, false); } } };
const Registration stage3OffDown { { "mixer_stage3_off_down", 57, 28, 1, "png", [] { return renderStage (3, false, true); } } };
const Registration stage3OnDown { { "mixer_stage3_on_down", 57, 28, 1, "png", [] { return renderStage (3, true, true); } } };
const Registration stage4Off { { "mixer_stage4_off", 57, 28, 1, "png", [] { return renderStage (4, false, false); } } };
const Registration stage4On { { "mixer_stage4_on", 57, 28, 1, "png", [] { return renderStage (4, true, false); } } };
const Registration stage4OffDown { { "mixer_stage4_off_down", 57, 28, 1, "png", [] { return renderStage (4, false, true); } } };
const Registration stage4OnDown { { "mixer_stage4_on_down", 57, 28, 1, "png", [] { return renderStage (4, true, true); } } };
const Registration stage5Off { { "mixer_stage5_off", 57, 28, 1, "png", [] { return renderStage (5, false, false); } } };
const Registration stage5On { { "mixer_stage5_on", 57, 28, 1, "png", [] { return renderStage (5, true, false); } } };
const Registration stage5OffDown { { "mixer_stage5_off_down", 57, 28, 1, "png", [] { return renderStage (5, false, true); } } };
const Registration stage5OnDown { { "mixer_stage5_on_down", 57, 28, 1, "png", [] { return renderStage (5, true, true); } } };

// Add and remove are push buttons with no lasting state, so two pictures are enough. The down
// picture sets both flags, so it is drawn in the on state as well as pressed.
const Registration addNormal { { "mixer_add", 54, 23, 1, "png", [] { return renderButton (54, 23, addStyle(), false, false); } } };
const Registration addDown { { "mixer_add_down", 54, 23, 1, "png", [] { return renderButton (54, 23, addStyle(), true, true); } } };
const Registration removeNormal { { "mixer_remove", 54, 23, 1, "png", [] { return renderButton (54, 23, removeStyle(), false, false); } } };
const Registration removeDown { { "mixer_remove_down", 54, 23, 1, "png", [] { return renderButton (54, 23, removeStyle(), true, true); } } };

// The link switch has no pressed pictures; the lever's position alone tells its state.
const Registration linkOff { { "mixer_link_off", 58, 36, 1, "png", [] { return renderLinkSwitch (false); } } };
const Registration linkOn { { "mixer_link_on", 58, 36, 1, "png", [] { return renderLinkSwitch (true); } } };

// The three sizes are about a half, three quarters and the whole of the reference. The last must
// keep the reference's exact 1634 x 103, since that picture is returned unscaled.
const Registration pairSmall { { "mixer_pair_background_0", 817, 52, 1, "png", [] { return renderPairBackground (817, 52); } } };
const Registration pairMedium { { "mixer_pair_background_1", 1226, 77, 1, "png", [] { return renderPairBackground (1226, 77); } } };
const Registration pairLarge { { "mixer_pair_background_2", 1634, 103, 1, "png", [] { return renderPairBackground (1634, 103); } } };

const Registration highlight { { "mixer_highlight", 768, 114, 1, "png", [] { return renderHighlight(); } } };
const Registration frame { { "mixer_display_frame", 190, 50, 1, "png", [] { return renderDisplayFrame(); } } };
}
}
