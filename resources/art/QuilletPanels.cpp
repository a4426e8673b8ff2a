// The Quillet rack's fixed panels, switches and buttons, and the blocks at the left of the view.
#include "art/ArtKit.h"
#include "art/ArtRegistry.h"
#include "QuilletLed.h"

#include <cmath>

namespace kestrin::art
{
namespace
{
// Draws the rack's still pictures: unit fronts, switches, buttons, icons and the plates at the
// left of the view. Rack units start from rackPanel, which lays the metal, bevel and caption, and
// then add their own texts and recesses; the other pictures start from an empty image. Painting
// goes from back to front, usually shadow, body, bevel and text, so the order of the calls decides
// what stays visible. A control's looks come from one function called with different flags or
// state numbers, and each look is registered as a picture of its own.
const juce::Colour cream (0xffe8e2d2);
const juce::Colour panelColour (0xff2a2c31);

juce::Image rackPanel (int w, int h, uint32_t seed, const juce::String& caption, juce::Rectangle<float> captionArea)
{
    // The metal is laid straight on the image before the Graphics draws, because it fills the
    // whole area and would cover a bevel or caption drawn earlier.
    auto image = makeImage (w, h);
    fillAnodised (image, { 0, 0, w, h }, panelColour, seed);
    juce::Graphics g (image);
    drawBevel (g, juce::Rectangle<float> ((float) w, (float) h).reduced (1.0f), 3.0f, 2.0f);
    drawEngravedText (g, caption, captionArea, latoFont (Cut::black, 15.0f), cream, juce::Justification::centredLeft);
    return image;
}

/** Strip A's input unit holds the knob at the left, the meter and the link switch at the
    right; strip B's unit the meter in the middle and the knob at the right. The meter's six
    LEDs (17 x 29 pictures, 14 apart, from 15 below the unit's top edge) light over the unlit
    lenses of its window; meterX is the meter's left edge on the unit. */
juce::Image renderInputPanel (int h, float knobX, float meterX, bool withLink)
{
    // Adding the height gives the two units different seeds, 7315 for 114 and 7313 for 112, so
    // they needn't share one metal texture.
    auto image = rackPanel (355, h, 7201 + (uint32_t) h, "INPUT", { 20.0f, 10.0f, 80.0f, 20.0f });
    // An Image is a handle to shared pixels, so a second Graphics goes on drawing over what
    // rackPanel left.
    juce::Graphics g (image);
    drawEngravedText (g, "BOOST", { 20.0f, 30.0f, 80.0f, 16.0f }, latoFont (Cut::bold, 11.0f), cream.withAlpha (0.8f),
                      juce::Justification::centredLeft);
    // knobX acts as the knob's left edge: the two label boxes have their middles 2 and 68 to the
    // right of it, at either side of the 67-wide boost knob.
    drawEngravedText (g, "0 dB", { knobX - 18.0f, 88.0f, 40.0f, 14.0f }, latoFont (Cut::bold, 10.0f), cream);
    drawEngravedText (g, "+24", { knobX + 48.0f, 88.0f, 40.0f, 14.0f }, latoFont (Cut::bold, 10.0f), cream);

    if (withLink)
        drawEngravedText (g, "LINK", { 300.0f, 40.0f, 50.0f, 14.0f }, latoFont (Cut::bold, 10.0f), cream);

    // The window leaves 7.5 on each side of the 17-wide LED pictures and ends 6 above the unit's
    // bottom. On the 112-high unit that is y 106, just below the last lens, which ends at 15 + 70
    // + 19.5 = 104.5.
    const juce::Rectangle<float> window (meterX - 7.5f, 12.0f, 32.0f, (float) h - 18.0f);
    g.setColour (juce::Colour (0xff0c0d0f));
    g.fillRoundedRectangle (window, 4.0f);
    drawBevel (g, window, 4.0f, 2.0f, 1.0f, false);

    for (int led = 0; led < 6; ++led)
    {
        // Counting from the top, lamp 0 is red, 1 and 2 are yellow and 3 to 5 green.
        const auto colour = led == 0 ? juce::Colour (0xffff2a14) : led < 3 ? juce::Colour (0xffffd81a) : juce::Colour (0xff3cf03a);
        // Level 0 leaves the lenses dark. Their places must match those of the LED pictures laid
        // over them, or a lit lamp would show its unlit lens beside it; both take the lens from
        // quilletLedLens for that reason. At 10 high and 14 apart, the lenses keep a gap of 4.
        drawLed (g, quilletLedLens().translated (meterX, 15.0f + 14.0f * (float) led), 2.0f, colour, 0.0f, 0);
    }

    return image;
}

juce::Image renderOutputPanel()
{
    auto image = rackPanel (353, 194, 7210, "OUTPUT", { 215.0f, 8.0f, 120.0f, 22.0f });
    juce::Graphics g (image);
    const auto small = latoFont (Cut::bold, 10.0f);
    drawEngravedText (g, "MUTE", { 2.0f, 134.0f, 52.0f, 14.0f }, small, cream);
    // The pan and level knobs are 73 wide at x 53 (pan at y 20, level at y 114); the meter
    // starts at x 135.
    constexpr float knobCentreX = 89.5f;
    // The knob's left edge 53 plus half of 73 gives the centre 89.5. This label ends at y 20,
    // where the pan knob begins.
    drawEngravedText (g, "PAN", { knobCentreX - 30.0f, 6.0f, 60.0f, 14.0f }, small, cream);
    drawEngravedText (g, "LEVEL", { knobCentreX - 30.0f, 180.0f, 60.0f, 14.0f }, small, cream);
    drawEngravedText (g, "L", { 42.0f, 80.0f, 14.0f, 14.0f }, small, cream);
    // The box of the R ends at x 135, exactly where the meter starts, so a wider one would run
    // under it.
    drawEngravedText (g, "R", { 121.0f, 80.0f, 14.0f, 14.0f }, small, cream);
    return image;
}

juce::Image renderMeterFrame (bool muted)
{
    // Both versions share one size and one bezel, so muting can swap the pictures without anything
    // moving.
    auto image = makeImage (171, 123);
    juce::Graphics g (image);
    const juce::Rectangle<float> bezel (1.0f, 1.0f, 169.0f, 121.0f);
    // The gradient runs from corner to corner, light at the top left and dark at the bottom right.
    juce::ColourGradient chrome (juce::Colour (0xffd8dade), 0.0f, 0.0f, juce::Colour (0xff2c2d31), 171.0f, 123.0f, false);
    g.setGradientFill (chrome);
    g.fillRoundedRectangle (bezel, 8.0f);
    g.setColour (muted ? juce::Colour (0xff4a1410) : juce::Colour (0xff141518));
    // Painting the dark face over the full chrome shape leaves a rim 6 wide as the bezel.
    g.fillRoundedRectangle (bezel.reduced (6.0f), 5.0f);

    if (muted)
        drawEngravedText (g, "MUTED", bezel.reduced (10.0f), latoFont (Cut::black, 20.0f), juce::Colour (0xffff6a50));

    return image;
}

/** A bat-handle toggle switch with its status lamp: lever up and lamp lit when on. */
juce::Image renderToggleSwitch (bool on)
{
    auto image = makeImage (48, 103);
    juce::Graphics g (image);
    const juce::Point<float> pivot (24.0f, 62.0f);
    juce::ColourGradient nut (juce::Colour (0xffe4e6ea), 12.0f, 50.0f, juce::Colour (0xff45474d), 36.0f, 74.0f, false);
    g.setGradientFill (nut);
    g.fillEllipse (juce::Rectangle<float> (26.0f, 26.0f).withCentre (pivot));
    g.setColour (juce::Colour (0xff15161a));
    g.fillEllipse (juce::Rectangle<float> (12.0f, 12.0f).withCentre (pivot));

    // Either tip lies 32 from the pivot at y 62, so the lever keeps its length when it flips: 30
    // when on, 94 when off.
    const auto tip = juce::Point<float> (24.0f, on ? 30.0f : 94.0f);
    juce::Path lever;
    lever.startNewSubPath (pivot);
    lever.lineTo (tip);
    // The shadow must come before the lever, or it would darken the metal.
    drawSoftShadow (g, lever, 3, { 2, 2 }, 0.5f);
    g.setColour (juce::Colour (0xffc9ccd2));
    g.strokePath (lever, juce::PathStrokeType (7.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (juce::Colour (0xfff6f7f9));
    // The knob on the tip is 11 wide and reaches y 99.5 when the switch is off, still inside the
    // 103-high image; when on it starts at 24.5, clear of the lamp that ends at 16.
    g.fillEllipse (juce::Rectangle<float> (11.0f, 11.0f).withCentre (tip));
    drawLed (g, { 18.0f, 4.0f, 12.0f, 12.0f }, 6.0f, juce::Colour (0xff40ff70), on ? 1.0f : 0.0f, 4);
    return image;
}

juce::Image renderDestroyButton (bool on)
{
    auto image = makeImage (56, 76);
    juce::Graphics g (image);
    const juce::Rectangle<float> guard (4.0f, 4.0f, 48.0f, 68.0f);
    juce::Path outline;
    outline.addRoundedRectangle (guard, 8.0f);
    // The guard stands 4 in from the image's edges, which leaves room for the shadow's spread.
    drawSoftShadow (g, outline, 4, { 2, 3 }, 0.5f);
    juce::ColourGradient metal (juce::Colour (0xff5a5d64), 0.0f, 0.0f, juce::Colour (0xff1c1d21), 56.0f, 76.0f, false);
    g.setGradientFill (metal);
    g.fillPath (outline);
    drawBevel (g, guard, 8.0f, 2.0f);
    const auto cap = juce::Rectangle<float> (30.0f, 30.0f).withCentre ({ 28.0f, 32.0f });
    // When off, the cap keeps a level of 0.15 instead of 0, so its red can still be made out, and
    // the last argument falls to 0 along with it. The cap ends at y 47, above the text that starts
    // at 54.
    drawLed (g, cap, 15.0f, juce::Colour (0xffff2a18), on ? 1.0f : 0.15f, on ? 8 : 0);
    drawEngravedText (g, "DESTROY", { 4.0f, 54.0f, 48.0f, 14.0f }, latoFont (Cut::black, 9.0f), cream);
    return image;
}

/** The long ear screws of the rack units, over the two columns of panels. */
juce::Image renderScrews (int w)
{
    auto image = makeImage (w, 870);
    juce::Graphics g (image);

    // Each height gets a screw at both edges. The right column follows the width, so the 336 and
    // 337 wide pictures have it at x 329 and 330.
    for (auto y : { 8.0f, 104.0f, 335.0f, 437.0f, 547.0f, 662.0f, 770.0f, 862.0f })
        for (auto x : { 6.0f, (float) w - 7.0f })
        {
            juce::Path head;
            head.addEllipse (juce::Rectangle<float> (11.0f, 11.0f).withCentre ({ x, y }));
            // A soft shadow goes under each head first; its ellipse is 11 wide against the screw's
            // 10.
            drawSoftShadow (g, head, 2, { 1, 2 }, 0.5f);
            // The turn of the slot comes from the screw's place, so neighbours differ yet each
            // render gives the same picture: (6, 8) gives 0.3 + 0.078 + 0.056 = 0.434.
            drawScrew (g, { x, y }, 5.0f, 0.3f + x * 0.013f + y * 0.007f);
        }

    return image;
}

juce::Image renderTextButton (int w, int h, const juce::String& text, bool down, juce::Colour base, float fontHeight)
{
    auto image = makeImage (w, h);
    juce::Graphics g (image);
    // The 3 left on each side is room for the shadow. A pressed button moves 1 down inside the
    // same image, so a 125 x 50 button's body goes from y 3 to 47 to y 4 to 48, and the text moves
    // with it.
    const auto body = juce::Rectangle<float> ((float) w, (float) h).reduced (3.0f).translated (0.0f, down ? 1.0f : 0.0f);
    juce::Path outline;
    outline.addRoundedRectangle (body, body.getHeight() * 0.3f);

    // A pressed button lies against the surface and so casts no shadow.
    if (! down)
        drawSoftShadow (g, outline, 3, { 1, 2 }, 0.55f);

    // The fill runs from light at the top to dark at the bottom; pressing weakens the light end
    // and deepens the dark one.
    juce::ColourGradient fill (base.brighter (down ? 0.05f : 0.35f), 0.0f, body.getY(), base.darker (down ? 0.5f : 0.3f), 0.0f,
                               body.getBottom(), false);
    g.setGradientFill (fill);
    g.fillPath (outline);
    // The last argument turns over when pressed, which switches the bevel from raised to sunk.
    drawBevel (g, body, body.getHeight() * 0.3f, 1.5f, 0.8f, ! down);
    g.setColour (juce::Colours::white.withAlpha (down ? 0.8f : 0.95f));
    g.setFont (latoFont (Cut::heavy, fontHeight));
    g.drawText (text, body, juce::Justification::centred);
    return image;
}

juce::Image renderArrow (bool right, int state)
{
    auto image = makeImage (49, 42);
    juce::Graphics g (image);
    // State 0 is the resting look, 1 the pointer over the button and 2 pressed, as the
    // registrations show. Only the pressed plate drops by 1, and the arrow follows since it is
    // placed from the plate's centre.
    const auto plate = juce::Rectangle<float> (4.0f, 4.0f, 41.0f, 34.0f).translated (0.0f, state == 2 ? 1.0f : 0.0f);
    g.setColour (juce::Colours::black.withAlpha (state == 0 ? 0.35f : 0.55f));
    g.fillRoundedRectangle (plate, 10.0f);
    juce::Path arrow;
    const auto c = plate.getCentre();
    const auto d = right ? 1.0f : -1.0f;
    // Multiplying by d mirrors the triangle about the centre. With the centre at x 24.5, the right
    // arrow has its tip at 33.5 and its base at 17.5; the left one has 15.5 and 31.5.
    arrow.addTriangle (c.x + 9.0f * d, c.y, c.x - 7.0f * d, c.y - 11.0f, c.x - 7.0f * d, c.y + 11.0f);
    // The glow lies under the arrow and is strongest with the pointer over it, where it goes from
    // 0.25 to 0.6.
    drawGlow (g, arrow, juce::Colours::white, 4, state == 1 ? 0.6f : 0.25f);
    g.setColour (juce::Colours::white.withAlpha (state == 0 ? 0.85f : 1.0f));
    g.fillPath (arrow);
    return image;
}

juce::Image renderChevron (bool up, int state)
{
    auto image = makeImage (42, 27);
    juce::Graphics g (image);
    juce::Path chevron;
    // y0 is the height of both ends and y1 that of the middle point. Swapping 19 and 8 turns the
    // chevron over without touching the x positions.
    const auto y0 = up ? 19.0f : 8.0f, y1 = up ? 8.0f : 19.0f;
    chevron.startNewSubPath (9.0f, y0);
    chevron.lineTo (21.0f, y1);
    chevron.lineTo (33.0f, y0);
    g.setColour (juce::Colours::white.withAlpha (state == 0 ? 0.7f : 1.0f));
    // Pressed thins the stroke from 4 to 3, which sets it apart from the pointer-over look, since
    // both are drawn at full white.
    g.strokePath (chevron, juce::PathStrokeType (state == 2 ? 3.0f : 4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return image;
}

/** A brushed plate with a dark recess for the texts and boxes laid over it. */
juce::Image renderBlock()
{
    auto image = makeImage (279, 225);
    // The plate keeps 6 free all round for the shadow; plate, shadow and bevel share this
    // rectangle and the corner radius 10.
    const juce::Rectangle<int> plate (6, 6, 267, 213);
    juce::Graphics g (image);
    juce::Path outline;
    outline.addRoundedRectangle (plate.toFloat(), 10.0f);
    drawSoftShadow (g, outline, 6, { 3, 4 }, 0.6f);
    // An alpha of e0 is 224 of 255, about 88 percent, so a little of what lies behind still shows
    // through.
    g.setColour (juce::Colour (0xe0141518));
    g.fillPath (outline);
    drawBevel (g, plate.toFloat(), 10.0f, 2.0f, 0.7f);

    // The screws sit 14 in from the plate's edges, for instance 20 - 6 at the left and 273 - 259
    // at the right. They must be moved by hand if the plate changes size.
    for (auto p : { juce::Point<float> (20, 20), juce::Point<float> (259, 20), juce::Point<float> (20, 205), juce::Point<float> (259, 205) })
        drawScrew (g, p, 5.0f, p.x * 0.02f);

    return image;
}

juce::Image renderInfosButton (bool down)
{
    auto image = makeImage (123, 31);
    juce::Graphics g (image);
    // Pressing darkens the plate from 0.5 to 0.7 and dims the texts from 1 to 0.75; nothing moves.
    g.setColour (juce::Colours::black.withAlpha (down ? 0.7f : 0.5f));
    g.fillRoundedRectangle (1.0f, 1.0f, 121.0f, 29.0f, 6.0f);
    g.setColour (juce::Colours::white.withAlpha (down ? 0.75f : 1.0f));
    g.setFont (latoFont (Cut::black, 15.0f));
    g.drawText ("MARBELLE", 8, 2, 108, 17, juce::Justification::centred);
    g.setFont (latoFont (Cut::book, 8.0f));
    g.drawText ("AUDIO ENGINEERING", 8, 18, 108, 10, juce::Justification::centred);
    return image;
}

juce::Image renderInfoButton (int state)
{
    auto image = makeImage (45, 44);
    juce::Graphics g (image);
    const auto circle = juce::Rectangle<float> (34.0f, 34.0f).withCentre ({ 22.5f, 22.0f });
    // An amount of 0 leaves the colour as it is, so the two calls can be chained: at most one of
    // them acts, the lighter for state 1 or the darker for state 2.
    g.setColour (juce::Colour (0xff411385).brighter (state == 1 ? 0.4f : 0.0f).darker (state == 2 ? 0.4f : 0.0f));
    g.fillEllipse (circle);
    g.setColour (juce::Colours::white);
    g.setFont (latoFont (Cut::black, 24.0f, true));
    g.drawText ("i", circle, juce::Justification::centred);
    return image;
}

juce::Image renderFavourite (bool on, int state)
{
    auto image = makeImage (41, 40);
    juce::Graphics g (image);
    juce::Path star;
    // Five points with an inner radius of 7 and an outer one of 17 put the top tip at y 3.5, which
    // leaves a few pixels around the star for the glow.
    star.addStar ({ 20.5f, 20.5f }, 5, 7.0f, 17.0f, 0.0f);
    const auto colour = on ? juce::Colour (0xffffc830) : juce::Colour (0xff9a9a9a);

    if (state == 1)
        drawGlow (g, star, colour, 4, 0.6f);

    g.setColour (state == 2 ? colour.darker (0.3f) : colour);
    // A favourite is a filled star and any other an outline, so shape as well as colour tells them
    // apart. The choice works as an expression because both calls return nothing.
    on ? g.fillPath (star) : g.strokePath (star, juce::PathStrokeType (2.0f));
    return image;
}

juce::Image renderSeparator()
{
    auto image = makeImage (175, 105);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white.withAlpha (0.35f));
    g.drawLine (4.0f, 28.0f, 171.0f, 28.0f, 1.0f);
    // The upright line starts 6 below the level one, so the two don't touch.
    g.drawLine (88.0f, 34.0f, 88.0f, 100.0f, 1.0f);
    return image;
}

juce::Image renderClear()
{
    auto image = makeImage (19, 19);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    // Both strokes run from 4 to 15, which centres the cross on 9.5, the middle of the 19-wide
    // image.
    g.drawLine (4.0f, 4.0f, 15.0f, 15.0f, 2.5f);
    g.drawLine (15.0f, 4.0f, 4.0f, 15.0f, 2.5f);
    return image;
}

juce::Image renderMagnifier()
{
    auto image = makeImage (30, 24);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.drawEllipse (6.0f, 2.0f, 14.0f, 14.0f, 2.5f);
    // The ring has its centre at (13, 9) and radius 7, so its lower right edge at 45 degrees is
    // close to (18, 14), where the handle starts.
    g.drawLine (18.0f, 14.0f, 25.0f, 21.0f, 3.0f);
    return image;
}

juce::Image renderBack()
{
    auto image = makeImage (15, 15);
    juce::Graphics g (image);
    juce::Path arrow;
    // The tip at x 2 points left and the base stands at x 12; 1.5 and 13.5 lie evenly about the
    // middle, 7.5.
    arrow.addTriangle (2.0f, 7.5f, 12.0f, 1.5f, 12.0f, 13.5f);
    g.setColour (juce::Colours::white);
    g.fillPath (arrow);
    return image;
}

juce::Image renderPlate()
{
    auto image = makeImage (68, 82);
    // As with the rack panels, the metal goes on before the Graphics draws, or it would hide the
    // bevel and the words.
    fillBrushedMetal (image, { 2, 2, 64, 78 }, juce::Colour (0xff8a8d93), 7250);
    juce::Graphics g (image);
    drawBevel (g, { 2.0f, 2.0f, 64.0f, 78.0f }, 4.0f, 2.0f);
    // Each word on the line of its box: the cabinet box's middle is 13 below the plate's top,
    // the microphone box's 49.
    drawEngravedText (g, "CAB", { 4.0f, 4.0f, 60.0f, 18.0f }, latoFont (Cut::black, 13.0f), juce::Colour (0xff1a1b1e));
    drawEngravedText (g, "MIC", { 4.0f, 40.0f, 60.0f, 18.0f }, latoFont (Cut::black, 13.0f), juce::Colour (0xff1a1b1e));
    drawScrew (g, { 34.0f, 69.0f }, 4.5f, 0.7f);
    return image;
}

// Each row gives a name, width, height, frame count and format, then a lambda; the size must equal
// that of the image the lambda returns. The rows stand after the colours they use because objects
// in one source file are initialised from top to bottom.
const Registration inputA { { "quillet_input_panel_a", 355, 114, 1, "png", [] { return renderInputPanel (114, 61.0f, 204.0f, true); } } };
const Registration inputB { { "quillet_input_panel_b", 355, 112, 1, "png", [] { return renderInputPanel (112, 229.0f, 134.0f, false); } } };
const Registration output { { "quillet_output_panel", 353, 194, 1, "png", [] { return renderOutputPanel(); } } };
const Registration frame { { "quillet_meter_frame", 171, 123, 1, "png", [] { return renderMeterFrame (false); } } };
const Registration frameMuted { { "quillet_meter_frame_muted", 171, 123, 1, "png", [] { return renderMeterFrame (true); } } };
const Registration linkOff { { "quillet_link_off", 48, 103, 1, "png", [] { return renderToggleSwitch (false); } } };
const Registration linkOn { { "quillet_link_on", 48, 103, 1, "png", [] { return renderToggleSwitch (true); } } };
const Registration destroyOff { { "quillet_destroy_off", 56, 76, 1, "png", [] { return renderDestroyButton (false); } } };
const Registration destroyOn { { "quillet_destroy_on", 56, 76, 1, "png", [] { return renderDestroyButton (true); } } };
const Registration screwsA { { "quillet_screws_a", 336, 870, 1, "png", [] { return renderScrews (336); } } };
const Registration screwsB { { "quillet_screws_b", 337, 870, 1, "png", [] { return renderScrews (337); } } };
const Registration block { { "quillet_preset_block", 279, 225, 1, "png", [] { return renderBlock(); } } };
const Registration infos { { "quillet_infos", 123, 31, 1, "png", [] { return renderInfosButton (false); } } };
const Registration infosDown { { "quillet_infos_down", 123, 31, 1, "png", [] { return renderInfosButton (true); } } };
const Registration convert { { "quillet_convert", 125, 50, 1, "png", [] { return renderTextButton (125, 50, "CONVERT", false, juce::Colour (0xff411385), 15.0f); } } };
const Registration convertDown { { "quillet_convert_down", 125, 50, 1, "png", [] { return renderTextButton (125, 50, "CONVERT", true, juce::Colour (0xff411385), 15.0f); } } };
const Registration save { { "quillet_save", 125, 50, 1, "png", [] { return renderTextButton (125, 50, "SAVE", false, juce::Colour (0xff3a3c42), 15.0f); } } };
const Registration saveDown { { "quillet_save_down", 125, 50, 1, "png", [] { return renderTextButton (125, 50, "SAVE", true, juce::Colour (0xff3a3c42), 15.0f); } } };
// The pressed picture of this pair has its own size, 170 x 50 against 177 x 52, so each row passes
// its own numbers to both places.
const Registration changeRoom { { "quillet_change_room", 177, 52, 1, "png", [] { return renderTextButton (177, 52, "CHANGE ROOM", false, juce::Colour (0xff26282d), 14.0f); } } };
const Registration changeRoomDown { { "quillet_change_room_down", 170, 50, 1, "png", [] { return renderTextButton (170, 50, "CHANGE ROOM", true, juce::Colour (0xff26282d), 14.0f); } } };
const Registration close { { "quillet_close", 106, 59, 1, "png", [] { return renderTextButton (106, 59, "CLOSE", false, juce::Colour (0xff26282d), 14.0f); } } };
// With the pointer over it the button keeps its raised shape and changes only its base colour; the
// pressed one takes that same colour and sinks.
const Registration closeOver { { "quillet_close_over", 106, 59, 1, "png", [] { return renderTextButton (106, 59, "CLOSE", false, juce::Colour (0xff411385), 14.0f); } } };
const Registration closeDown { { "quillet_close_down", 106, 59, 1, "png", [] { return renderTextButton (106, 59, "CLOSE", true, juce::Colour (0xff411385), 14.0f); } } };
const Registration leftArrow { { "quillet_arrow_left", 49, 42, 1, "png", [] { return renderArrow (false, 0); } } };
const Registration leftArrowOver { { "quillet_arrow_left_over", 49, 42, 1, "png", [] { return renderArrow (false, 1); } } };
const Registration leftArrowDown { { "quillet_arrow_left_down", 49, 42, 1, "png", [] { return renderArrow (false, 2); } } };
const Registration rightArrow { { "quillet_arrow_right", 49, 42, 1, "png", [] { return renderArrow (true, 0); } } };
const Registration rightArrowOver { { "quillet_arrow_right_over", 49, 42, 1, "png", [] { return renderArrow (true, 1); } } };
const Registration rightArrowDown { { "quillet_arrow_right_down", 49, 42, 1, "png", [] { return renderArrow (true, 2); } } };
const Registration up { { "quillet_up", 42, 27, 1, "png", [] { return renderChevron (true, 0); } } };
const Registration upOver { { "quillet_up_over", 42, 27, 1, "png", [] { return renderChevron (true, 1); } } };
const Registration upDown { { "quillet_up_down", 42, 27, 1, "png", [] { return renderChevron (true, 2); } } };
const Registration down { { "quillet_down", 42, 27, 1, "png", [] { return renderChevron (false, 0); } } };
const Registration downOver { { "quillet_down_over", 42, 27, 1, "png", [] { return renderChevron (false, 1); } } };
const Registration downDown { { "quillet_down_down", 42, 27, 1, "png", [] { return renderChevron (false, 2); } } };
const Registration info { { "quillet_info_button", 45, 44, 1, "png", [] { return renderInfoButton (0); } } };
const Registration infoOver { { "quillet_info_button_over", 45, 44, 1, "png", [] { return renderInfoButton (1); } } };
const Registration infoDown { { "quillet_info_button_down", 45, 44, 1, "png", [] { return renderInfoButton (2); } } };
// Two choices multiply here: favourite or not, and resting, over or pressed, which makes six
// pictures.
const Registration fav { { "quillet_fav", 41, 40, 1, "png", [] { return renderFavourite (false, 0); } } };
const Registration favOver { { "quillet_fav_over", 41, 40, 1, "png", [] { return renderFavourite (false, 1); } } };
const Registration favDown { { "quillet_fav_down", 41, 40, 1, "png", [] { return renderFavourite (false, 2); } } };
const Registration favOn { { "quillet_fav_on", 41, 40, 1, "png", [] { return renderFavourite (true, 0); } } };
const Registration favOnOver { { "quillet_fav_on_over", 41, 40, 1, "png", [] { return renderFavourite (true, 1); } } };
const Registration favOnDown { { "quillet_fav_on_down", 41, 40, 1, "png", [] { return renderFavourite (true, 2); } } };
const Registration separator { { "quillet_separator", 175, 105, 1, "png", [] { return renderSeparator(); } } };
const Registration clear { { "quillet_clear", 19, 19, 1, "png", [] { return renderClear(); } } };
const Registration magnifier { { "quillet_magnifier", 30, 24, 1, "png", [] { return renderMagnifier(); } } };
const Registration back { { "quillet_back", 15, 15, 1, "png", [] { return renderBack(); } } };
const Registration plate { { "quillet_mic_plate", 68, 82, 1, "png", [] { return renderPlate(); } } };
}
}
