// Small pictures of the cabinet panel: power-amp model fronts, levers, arrows, the info,
// favourite, back, magnifier and cross buttons, and the push buttons of its sections.

#include "art/ArtKit.h"
#include "art/ArtRegistry.h"

namespace kestrin::art
{
namespace
{
// Paints the small panel pictures in code, one image for each visible state of a control. The
// registrations at the end give each state a name, a size and a lambda that calls a render
// function with that state's arguments. The LED and expand buttons share drawCap for their metal
// body and then open a new Graphics on the same image for their own marks; the other pictures are
// painted directly. States of one control keep the same size, so they can replace one another in
// place. Only the colour constants are shared.
const juce::Colour panelMetal { 0xff2b2d31 };
const juce::Colour amber { 0xffffa020 };
const juce::Colour ivory { 0xffe9e4da };

// Returns the rounded rectangle as a path, so that one and the same shape can serve for the
// shadow, the clip region and the outline.
juce::Path roundedBox (juce::Rectangle<float> r, float corner)
{
    juce::Path p;
    p.addRoundedRectangle (r, corner);
    return p;
}

/** An anodised cap with a lit edge inside the image; pressed caps sit lower and darker. */
void drawCap (juce::Image& image, juce::Rectangle<float> cap, float corner, bool pressed, juce::Colour base, uint32_t seed)
{
    juce::Graphics g (image);
    const auto outline = roundedBox (cap, corner);
    // A pressed cap gets a shorter, fainter shadow. The cap itself is not moved here: the callers
    // pass a rectangle already shifted down by one pixel.
    drawSoftShadow (g, outline, pressed ? 2 : 3, { 0, pressed ? 1 : 2 }, pressed ? 0.5f : 0.7f);

    // The metal covers the whole image and is drawn at 0, 0, and the clip below cuts the cap out
    // of it. The pattern therefore stays in place when a pressed cap moves down.
    auto metal = makeOpaqueImage (image.getWidth(), image.getHeight(), base);
    fillAnodised (metal, metal.getBounds(), pressed ? base.darker (0.25f) : base, seed);

    // The clip must be undone before the outline is stroked. The stroke is centred on the edge,
    // and its outer half would otherwise be cut away.
    g.saveState();
    g.reduceClipRegion (outline);
    g.drawImageAt (metal, 0, 0);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (pressed ? 0.04f : 0.12f), cap.getTopLeft(),
                                             juce::Colours::black.withAlpha (0.3f), cap.getBottomLeft(), false));
    g.fillRect (cap);
    g.restoreState();

    // The last argument turns the bevel over for a pressed cap, so the edge looks sunken instead
    // of raised.
    drawBevel (g, cap, corner, 1.2f, pressed ? 0.6f : 1.0f, ! pressed);
    g.setColour (juce::Colours::black.withAlpha (0.85f));
    g.strokePath (outline, juce::PathStrokeType (0.8f));
}

/** A push button with an LED window and a caption: the on/off buttons of the panel. */
juce::Image renderLedButton (int w, int h, const juce::String& caption, bool on, bool pressed)
{
    auto image = makeImage (w, h);
    const auto drop = pressed ? 1.0f : 0.0f;
    // The cap is 6 pixels shorter than the image to leave space for the shadow below. For a
    // 28-pixel button it spans 2 to 24, or 3 to 25 when pressed. The LED window and the caption
    // are placed from this rectangle, so they move down with it.
    const auto cap = juce::Rectangle<float> (2.5f, 2.0f + drop, (float) w - 5.0f, (float) h - 6.0f);
    // The seed depends only on the size, so all four states of a button get the same one: 57 x 28
    // gives 7495. The metal pattern does not jump when the state changes.
    drawCap (image, cap, 4.0f, pressed, panelMetal, (uint32_t) (w * 131 + h));

    juce::Graphics g (image);
    // The window takes 30 percent of the cap but at most 16 pixels. The 57-pixel button has a
    // 52-pixel cap and gets 15.6; the 61-pixel one would get 16.8 and is held at 16.
    const auto ledWidth = juce::jmin (16.0f, cap.getWidth() * 0.3f);
    const auto window = juce::Rectangle<float> (cap.getX() + 6.0f, cap.getCentreY() - 3.5f, ledWidth, 7.0f);
    drawBevel (g, window.expanded (1.2f), 2.5f, 1.0f, 1.0f, false);
    // The LED is drawn in both states; when off it gets a brightness of zero.
    drawLed (g, window, 2.0f, amber, on ? 1.0f : 0.0f, 4);

    // The caption gets what is left beside the LED, with 3 pixels free on either side. On the
    // 57-pixel button that is 27.1 to 51.5.
    const auto text = juce::Rectangle<float> (window.getRight() + 3.0f, cap.getY(), cap.getRight() - window.getRight() - 6.0f,
                                              cap.getHeight());
    // The font is half the cap height, up to 12: a 28-pixel button gives 11, a 34-pixel one is
    // held at 12.
    drawEngravedText (g, caption, text, latoFont (Cut::heavy, juce::jmin (12.0f, cap.getHeight() * 0.5f)),
                      on ? ivory : juce::Colour (0xff8d8f94));
    return image;
}

/** A chrome bat lever in a ring nut, up (lever A) or down (lever B): 31 x 57. */
juce::Image renderLever (bool up)
{
    auto image = makeImage (31, 57);
    juce::Graphics g (image);
    const juce::Point<float> centre (15.5f, 28.5f);

    // The hexagonal nut and its dark hole come first, since the lever starts at the centre and has
    // to lie over both.
    juce::Path nut;
    nut.addPolygon (centre, 6, 11.0f, 0.0f);
    drawSoftShadow (g, nut, 3, { 1, 2 }, 0.7f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd8dadd), centre.x - 8.0f, centre.y - 8.0f,
                                             juce::Colour (0xff55585e), centre.x + 8.0f, centre.y + 9.0f, false));
    g.fillPath (nut);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.strokePath (nut, juce::PathStrokeType (0.8f));
    g.setColour (juce::Colour (0xff16171a));
    g.fillEllipse (juce::Rectangle<float> (12.0f, 12.0f).withCentre (centre));

    // The sign mirrors the lever about the centre, because y grows downwards. Every vertical
    // offset of the lever is multiplied by it, so both positions share one outline.
    const float direction = up ? -1.0f : 1.0f;
    // The tip lies 24 pixels from the centre, at y = 4.5 for up and 52.5 for down, which stays
    // inside the 57-pixel image.
    const juce::Point<float> tip (centre.x, centre.y + direction * 24.0f);
    juce::Path lever;
    lever.startNewSubPath (centre.x - 3.0f, centre.y);
    lever.lineTo (tip.x - 4.5f, tip.y - direction * 3.0f);
    // Rounds the end of the lever. For the upper position the shoulders are at 7.5 and the control
    // point at 2.5, so the curve peaks halfway at 5. The lever widens from 6 pixels at the nut to
    // 9 at the shoulders.
    lever.quadraticTo (tip.x, tip.y + direction * 2.0f, tip.x + 4.5f, tip.y - direction * 3.0f);
    lever.lineTo (centre.x + 3.0f, centre.y);
    lever.closeSubPath();
    drawSoftShadow (g, lever, 2, { 2, 2 }, 0.6f);
    // The gradient runs across the lever only, so the reflection is the same whether it points up
    // or down. The two extra stops put the brightest band left of the middle, at x = 14, and must
    // be added before setGradientFill takes its copy.
    juce::ColourGradient chrome (juce::Colour (0xff6c7076), centre.x - 5.0f, 0.0f, juce::Colour (0xff5a5d62), centre.x + 5.0f, 0.0f, false);
    chrome.addColour (0.35, juce::Colour (0xfff4f5f7));
    chrome.addColour (0.6, juce::Colour (0xffa9adb3));
    g.setGradientFill (chrome);
    g.fillPath (lever);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.strokePath (lever, juce::PathStrokeType (0.7f));
    return image;
}

/** A small lit triangle on a dark button: 15 x 17. */
juce::Image renderArrow (bool right)
{
    auto image = makeImage (15, 17);
    juce::Graphics g (image);
    juce::Path arrow;
    // The two triangles are mirror images within the 15-pixel width: every x becomes 15 - x, so 3
    // turns into 12 and 13 into 2.
    if (right)
        arrow.addTriangle (3.0f, 2.5f, 13.0f, 8.5f, 3.0f, 14.5f);
    else
        arrow.addTriangle (12.0f, 2.5f, 2.0f, 8.5f, 12.0f, 14.5f);
    drawSoftShadow (g, arrow, 2, { 1, 1 }, 0.7f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff0f0f0), 0.0f, 2.0f, juce::Colour (0xff9a9ca0), 0.0f, 15.0f, false));
    g.fillPath (arrow);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.strokePath (arrow, juce::PathStrokeType (0.8f));
    return image;
}

/** A round enamel badge with a glyph: the info, favourite and back buttons. */
juce::Image renderBadge (int w, int h, int glyph, int mouseState, bool lit)
{
    auto image = makeImage (w, h);
    // Everything in the badge scales with the shorter side less 6 pixels: 38 for the info button,
    // 34 for the favourite, 24 for back.
    const auto size = (float) juce::jmin (w, h) - 6.0f;
    // The disc sits one pixel above the middle to leave room for its shadow. State 2, pressed,
    // moves it back down by one, and the glyph follows because it is placed from the same centre.
    const auto centre = juce::Point<float> ((float) w * 0.5f, (float) h * 0.5f - 1.0f + (mouseState == 2 ? 1.0f : 0.0f));
    const auto disc = juce::Rectangle<float> (size, size).withCentre (centre);
    juce::Graphics g (image);

    juce::Path outline;
    outline.addEllipse (disc);
    drawSoftShadow (g, outline, 3, { 0, mouseState == 2 ? 1 : 2 }, 0.7f);
    // State 1, the mouse over the badge, lightens the disc. Any other state uses the dark base.
    const auto base = mouseState == 1 ? juce::Colour (0xff3a3d43) : juce::Colour (0xff25272b);
    g.setGradientFill (juce::ColourGradient (base.brighter (0.5f), disc.getX(), disc.getY(), base.darker (0.6f),
                                             disc.getRight(), disc.getBottom(), false));
    g.fillPath (outline);
    drawBevel (g, disc, size * 0.5f, 1.2f, 1.0f, mouseState != 2);
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.strokePath (outline, juce::PathStrokeType (0.8f));

    const auto inner = disc.reduced (size * 0.24f);
    juce::Path mark;
    if (glyph == 0)   // "i"
    {
        // The dot starts at the top of the inner square and is 0.12 of the size across; the stem
        // begins at 0.2. On the info badge that is a 4.6-pixel dot, a gap of 3 pixels and a stem
        // of about 12.
        mark.addEllipse (juce::Rectangle<float> (size * 0.12f, size * 0.12f).withCentre ({ centre.x, inner.getY() + size * 0.06f }));
        mark.addRoundedRectangle (centre.x - size * 0.055f, inner.getY() + size * 0.2f, size * 0.11f, inner.getHeight() - size * 0.2f,
                                  size * 0.03f);
    }
    else if (glyph == 1)   // star
    {
        // The radii are the inner and then the outer one, and the zero angle makes one point face
        // straight up.
        mark.addStar (centre, 5, size * 0.14f, size * 0.33f, 0.0f);
    }
    else   // back arrow
    {
        // The line runs from right to left, so the arrowhead points left. On the 30-pixel badge
        // the line is about 12.5 pixels long and the head takes half of it.
        mark.addArrow ({ inner.getRight(), centre.y, inner.getX(), centre.y }, size * 0.1f, size * 0.36f, size * 0.26f);
    }

    // A lit glyph stays amber even under the mouse; there the hover shows only in the lighter
    // disc. An unlit glyph turns white instead.
    const auto colour = lit ? amber : (mouseState == 1 ? juce::Colours::white : ivory.darker (0.1f));
    // The glow has to go under the glyph, which is filled afterwards and keeps its sharp edges.
    if (lit)
        drawGlow (g, mark, amber, 3, 0.8f);
    g.setColour (colour);
    g.fillPath (mark);
    return image;
}

/** The search icons: a magnifier (30 x 24) and a clear cross (19 x 19), drawn in dark grey. */
juce::Image renderMagnifier()
{
    auto image = makeImage (30, 24);
    juce::Graphics g (image);
    g.setColour (juce::Colour (0xff4a4c50));
    // The lens is a ring of radius 6 around 15, 9. The handle starts at 19, 13.5, which lies on
    // that ring, so the two join without a gap.
    g.drawEllipse (9.0f, 3.0f, 12.0f, 12.0f, 2.2f);
    juce::Path handle;
    handle.startNewSubPath (19.0f, 13.5f);
    handle.lineTo (24.5f, 19.5f);
    g.strokePath (handle, juce::PathStrokeType (3.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (juce::Colours::white.withAlpha (0.5f));
    g.drawEllipse (11.5f, 5.5f, 5.0f, 5.0f, 1.0f);
    return image;
}

// A white cross on a grey disc, both centred at 9.5. The second startNewSubPath keeps the two
// strokes separate; a lineTo there would add a side joining them.
juce::Image renderCross()
{
    auto image = makeImage (19, 19);
    juce::Graphics g (image);
    g.setColour (juce::Colour (0xff6a6c70));
    g.fillEllipse (1.0f, 1.0f, 17.0f, 17.0f);
    g.setColour (juce::Colours::white);
    juce::Path cross;
    cross.startNewSubPath (6.0f, 6.0f);
    cross.lineTo (13.0f, 13.0f);
    cross.startNewSubPath (13.0f, 6.0f);
    cross.lineTo (6.0f, 13.0f);
    g.strokePath (cross, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return image;
}

/** The expand button of the equaliser, 42 x 37: a cap with a double chevron. */
juce::Image renderExpandButton (bool on, bool pressed)
{
    auto image = makeImage (42, 37);
    // All four states use one fixed seed, so the metal looks the same in each. The cap is centred
    // at y = 17.5, and the chevrons below repeat its one-pixel shift when pressed.
    drawCap (image, { 3.0f, 3.0f + (pressed ? 1.0f : 0.0f), 36.0f, 29.0f }, 4.0f, pressed, panelMetal, 0x42u);
    juce::Graphics g (image);
    juce::Path chevrons;
    const float y = 17.5f + (pressed ? 1.0f : 0.0f);
    // Two chevrons 7 pixels apart. When off, the arms start at x and meet at x + 5, so they point
    // right; when on, the two are swapped and they point left.
    for (float x : { 14.0f, 21.0f })
    {
        chevrons.startNewSubPath (on ? x + 5.0f : x, y - 6.0f);
        chevrons.lineTo (on ? x : x + 5.0f, y);
        chevrons.lineTo (on ? x + 5.0f : x, y + 6.0f);
    }
    const auto colour = on ? amber : ivory.darker (0.2f);
    if (on)
        drawGlow (g, chevrons, amber, 3, 0.6f);
    g.setColour (colour);
    g.strokePath (chevrons, juce::PathStrokeType (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return image;
}

/** The front of a power-amp model, 140 x 140: a lit output valve (or a pair) standing on an
    anodised chassis plate with the model's label; push-pull models show two valves. */
juce::Image renderPowerAmpModel (int model)
{
    // the valve of each model in the order of the model table: 6L6, EL34, EL84, KT88, single-ended then push-pull
    static const char* const labels[] = { "6L6", "EL34", "EL84", "KT88", "6L6", "EL34", "EL84", "KT88" };
    // One glass tint for each model, in the same order as the labels. Neither table is range
    // checked, so the model must be 0 to 7.
    static const juce::uint32 glass[] = { 0xffd8a060, 0xffe0b070, 0xffd09050, 0xffc88848,
                                          0xffe0a868, 0xffd09050, 0xffc88848, 0xffd8a060 };
    // The second half of both tables belongs to the push-pull models; this split and the table
    // order have to change together.
    const bool pushPull = model >= 4;
    auto image = makeImage (140, 140);
    {
        // The shadow is painted first, through a Graphics that ends with this block, before the
        // metal plate is laid over it.
        juce::Graphics g (image);
        const auto plate = juce::Rectangle<float> (6.0f, 6.0f, 128.0f, 128.0f);
        drawSoftShadow (g, roundedBox (plate, 10.0f), 4, { 0, 3 }, 0.8f);
    }
    auto metal = makeOpaqueImage (140, 140, panelMetal);
    fillBrushedMetal (metal, metal.getBounds(), juce::Colour (0xff3a3c40), (uint32_t) (900 + model));
    juce::Graphics g (image);
    const auto plate = juce::Rectangle<float> (6.0f, 6.0f, 128.0f, 128.0f);
    // The square metal image is clipped to the rounded plate, and the clip is dropped again before
    // the bevel and the valves are drawn.
    g.saveState();
    g.reduceClipRegion (roundedBox (plate, 10.0f));
    g.drawImageAt (metal, 0, 0);
    g.restoreState();
    drawBevel (g, plate, 10.0f, 1.5f);
    for (auto p : { juce::Point<float> (15, 15), juce::Point<float> (125, 15), juce::Point<float> (15, 125), juce::Point<float> (125, 125) })
        drawScrew (g, p, 3.2f, 0.6f + (float) model * 0.3f);

    const int valves = pushPull ? 2 : 1;
    for (int v = 0; v < valves; ++v)
    {
        // A single valve stands at the middle, x = 70. A pair stands at 48 and 92, evenly about
        // the same middle, which leaves 10 pixels between the 34-pixel bulbs.
        const float cx = pushPull ? 48.0f + 44.0f * (float) v : 70.0f;
        const auto bulb = juce::Rectangle<float> (cx - 17.0f, 18.0f, 34.0f, 80.0f);
        juce::Path glassPath;
        // Only the two top corners are rounded. A radius of 16 on a width of 34 makes almost a
        // full dome, and the straight bottom is hidden by the base, which overlaps it by 2 pixels.
        glassPath.addRoundedRectangle (bulb.getX(), bulb.getY(), bulb.getWidth(), bulb.getHeight(), 16.0f, 16.0f, true, true, false, false);
        const auto glow = juce::Colour (glass[model]);
        drawGlow (g, glassPath, glow, 8, 0.45f);
        // The glass is translucent, so the chassis shows through. The gradient is radial,
        // brightest low in the bulb at y = 70 and darker towards the top.
        g.setGradientFill (juce::ColourGradient (glow.withAlpha (0.55f), cx, 70.0f, juce::Colour (0x40202020), bulb.getX(), 30.0f, true));
        g.fillPath (glassPath);
        // plate structure and heater glow
        g.setColour (juce::Colour (0xff4a4a4e));
        // The parts inside are painted over the glass tint and lie within the bulb: the grey plate
        // spans y 42 to 82, with the narrower heater strip in front of it from 50 to 76.
        g.fillRect (cx - 9.0f, 42.0f, 18.0f, 40.0f);
        g.setColour (juce::Colour (0xffff8a30).withAlpha (0.85f));
        g.fillRect (cx - 2.0f, 50.0f, 4.0f, 26.0f);
        drawGlow (g, roundedBox ({ cx - 2.0f, 50.0f, 4.0f, 26.0f }, 2.0f), juce::Colour (0xffff7020), 5, 0.9f);
        // getter flash at the top
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xc0c8c8d0), cx - 10.0f, 20.0f, juce::Colour (0x30606070), cx + 10.0f, 34.0f, false));
        g.fillEllipse (cx - 13.0f, 20.0f, 26.0f, 14.0f);
        // highlight on the glass
        g.setColour (juce::Colours::white.withAlpha (0.35f));
        // The reflection and the outline follow the inner parts so that the glass seems to lie in
        // front of them.
        g.fillRoundedRectangle (bulb.getX() + 5.0f, 28.0f, 4.0f, 50.0f, 2.0f);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.strokePath (glassPath, juce::PathStrokeType (1.0f));
        // base
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1a1a1c), cx - 17.0f, 0.0f, juce::Colour (0xff3a3a3e), cx + 17.0f, 0.0f, false));
        g.fillRoundedRectangle (cx - 17.0f, 96.0f, 34.0f, 10.0f, 2.0f);
    }

    const auto label = juce::Rectangle<float> (20.0f, 110.0f, 100.0f, 18.0f);
    // The prefix is wrapped in a juce::String because two plain C strings cannot be joined with +.
    // Model 1 gives SE EL34 and model 5 gives PP EL34.
    drawEngravedText (g, juce::String (pushPull ? "PP " : "SE ") + labels[model], label, latoFont (Cut::heavy, 14.0f), ivory);
    return image;
}

// The number in the name equals the argument and so the index into the tables of
// renderPowerAmpModel. A new model needs a table entry as well as a line here.
const Registration model0 { { "panel_poweramp_model_0", 140, 140, 1, "png", [] { return renderPowerAmpModel (0); } } };
const Registration model1 { { "panel_poweramp_model_1", 140, 140, 1, "png", [] { return renderPowerAmpModel (1); } } };
const Registration model2 { { "panel_poweramp_model_2", 140, 140, 1, "png", [] { return renderPowerAmpModel (2); } } };
const Registration model3 { { "panel_poweramp_model_3", 140, 140, 1, "png", [] { return renderPowerAmpModel (3); } } };
const Registration model4 { { "panel_poweramp_model_4", 140, 140, 1, "png", [] { return renderPowerAmpModel (4); } } };
const Registration model5 { { "panel_poweramp_model_5", 140, 140, 1, "png", [] { return renderPowerAmpModel (5); } } };
const Registration model6 { { "panel_poweramp_model_6", 140, 140, 1, "png", [] { return renderPowerAmpModel (6); } } };
const Registration model7 { { "panel_poweramp_model_7", 140, 140, 1, "png", [] { return renderPowerAmpModel (7); } } };

// Lever A is the upper position and lever B the lower one.
const Registration leverA { { "panel_lever_a", 31, 57, 1, "png", [] { return renderLever (true); } } };
const Registration leverB { { "panel_lever_b", 31, 57, 1, "png", [] { return renderLever (false); } } };
const Registration arrowLeft { { "panel_arrow_left", 15, 17, 1, "png", [] { return renderArrow (false); } } };
const Registration arrowRight { { "panel_arrow_right", 15, 17, 1, "png", [] { return renderArrow (true); } } };

// After the size, the arguments are the glyph, the mouse state (0 normal, 1 over, 2 pressed) and
// whether the glyph is lit.
const Registration info { { "panel_info", 45, 44, 1, "png", [] { return renderBadge (45, 44, 0, 0, false); } } };
const Registration infoOver { { "panel_info_over", 45, 44, 1, "png", [] { return renderBadge (45, 44, 0, 1, false); } } };
const Registration infoDown { { "panel_info_down", 45, 44, 1, "png", [] { return renderBadge (45, 44, 0, 2, false); } } };
// The favourite badge has six pictures, three mouse states for each of unlit and lit.
const Registration favOff { { "panel_fav_off", 41, 40, 1, "png", [] { return renderBadge (41, 40, 1, 0, false); } } };
const Registration favOffOver { { "panel_fav_off_over", 41, 40, 1, "png", [] { return renderBadge (41, 40, 1, 1, false); } } };
const Registration favOffDown { { "panel_fav_off_down", 41, 40, 1, "png", [] { return renderBadge (41, 40, 1, 2, false); } } };
const Registration favOn { { "panel_fav_on", 41, 40, 1, "png", [] { return renderBadge (41, 40, 1, 0, true); } } };
const Registration favOnOver { { "panel_fav_on_over", 41, 40, 1, "png", [] { return renderBadge (41, 40, 1, 1, true); } } };
const Registration favOnDown { { "panel_fav_on_down", 41, 40, 1, "png", [] { return renderBadge (41, 40, 1, 2, true); } } };
// The back badge is registered in its normal state only.
const Registration back { { "panel_info_back", 30, 30, 1, "png", [] { return renderBadge (30, 30, 2, 0, false); } } };
const Registration magnifier { { "panel_magnifier", 30, 24, 1, "png", [] { return renderMagnifier(); } } };
const Registration cross { { "panel_cross", 19, 19, 1, "png", [] { return renderCross(); } } };

// In the names the first off or on is the switch state and a final down means pressed, matching
// the last two arguments in that order.
const Registration onOff { { "panel_onoff_off", 57, 28, 1, "png", [] { return renderLedButton (57, 28, "ON", false, false); } } };
const Registration onOn { { "panel_onoff_on", 57, 28, 1, "png", [] { return renderLedButton (57, 28, "ON", true, false); } } };
const Registration onOffDown { { "panel_onoff_off_down", 57, 28, 1, "png", [] { return renderLedButton (57, 28, "ON", false, true); } } };
const Registration onOnDown { { "panel_onoff_on_down", 57, 28, 1, "png", [] { return renderLedButton (57, 28, "ON", true, true); } } };
const Registration eqOff { { "panel_eq_onoff_off", 61, 34, 1, "png", [] { return renderLedButton (61, 34, "EQ", false, false); } } };
const Registration eqOn { { "panel_eq_onoff_on", 61, 34, 1, "png", [] { return renderLedButton (61, 34, "EQ", true, false); } } };
const Registration eqOffDown { { "panel_eq_onoff_off_down", 61, 34, 1, "png", [] { return renderLedButton (61, 34, "EQ", false, true); } } };
const Registration eqOnDown { { "panel_eq_onoff_on_down", 61, 34, 1, "png", [] { return renderLedButton (61, 34, "EQ", true, true); } } };
// The expand button follows the same pattern of two switch states, each released and pressed.
const Registration expandOff { { "panel_eq_expand_off", 42, 37, 1, "png", [] { return renderExpandButton (false, false); } } };
const Registration expandOn { { "panel_eq_expand_on", 42, 37, 1, "png", [] { return renderExpandButton (true, false); } } };
const Registration expandOffDown { { "panel_eq_expand_off_down", 42, 37, 1, "png", [] { return renderExpandButton (false, true); } } };
const Registration expandOnDown { { "panel_eq_expand_on_down", 42, 37, 1, "png", [] { return renderExpandButton (true, true); } } };
}
}
