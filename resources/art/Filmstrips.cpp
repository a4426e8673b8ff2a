// The rack's power-amp control: front panel, lamp, knob, and the valve window
// above it (overlay and its background glows).
#include "art/ArtKit.h"
#include "art/ArtRegistry.h"

#include <cmath>

namespace kestrin::art
{
namespace
{
// Positions inside the control, relative to the front panel at (0, 162).
constexpr float knobCentreX = 189.0f, knobCentreY = 51.0f;   // knob strip at (139, 163), 100 x 100
// The lamp's centre follows from the placement: x = 39 + 40 = 79, and y = 174 - 162 + 40 = 52,
// because the panel starts at row 162. If the lamp picture moves, these values must move too, or
// the lit lens will miss the unlit one drawn on the panel.
constexpr float lampCentreX = 79.0f, lampCentreY = 52.0f;    // lamp picture at (39, 174), lamp at (40, 40) in it
// Angles count clockwise from straight up. The printed scale and the knob frames both use this
// start and sweep, which keeps the pointer in line with the marks.
constexpr float knobStartAngle = -2.35619449f;               // -135 degrees
constexpr float knobSweep = 4.71238898f;                     // 270 degrees

juce::Image renderFront()
{
    // The front holds only what never changes: metal, screws, scale, lettering and the unlit lamp.
    // The knob and the lit lamp are pictures of their own, made to lie over it.
    auto image = makeImage (372, 134);
    const juce::Rectangle<int> panel (0, 0, 372, 134);
    fillBrushedMetal (image, panel, juce::Colour (0xff2c2e33), 1621);

    juce::Graphics g (image);
    drawBevel (g, panel.toFloat().reduced (1.0f), 6.0f, 3.0f);

    // The screws sit 14 pixels in from the edges (372 - 14 = 358, 134 - 14 = 120). The last
    // argument depends on x alone, so the left pair gets 0.74 and the right pair 4.18.
    for (auto p : { juce::Point<float> (14, 14), juce::Point<float> (358, 14), juce::Point<float> (14, 120), juce::Point<float> (358, 120) })
        drawScrew (g, p, 6.0f, 0.6f + p.x * 0.01f);

    // Scale around the knob.
    for (int i = 0; i <= 10; ++i)
    {
        // Eleven marks, 27 degrees apart: i = 0 is at -135 degrees, i = 5 straight up and i = 10
        // at +135. The minus before the cosine is there because y grows downwards.
        const auto a = knobStartAngle + knobSweep * (float) i / 10.0f;
        const auto dir = juce::Point<float> (std::sin (a), -std::cos (a));
        // Marks 0, 5 and 10 start at radius 41 and are 7 long, the others 5. The knob is drawn in
        // a box of 78 pixels, radius 39, so the marks begin just outside it.
        const auto inner = i % 5 == 0 ? 41.0f : 43.0f;
        g.setColour (juce::Colour (0xffd8d4c8));
        g.drawLine ({ juce::Point<float> (knobCentreX, knobCentreY) + dir * inner,
                      juce::Point<float> (knobCentreX, knobCentreY) + dir * 48.0f }, i % 5 == 0 ? 2.0f : 1.2f);
    }

    const auto labelFont = latoFont (Cut::bold, 11.0f);
    // The boxes of "0" and "10" are centred 40 pixels left and right of the knob's centre, under
    // the two ends of the scale.
    drawEngravedText (g, "0", { knobCentreX - 52.0f, 90.0f, 24.0f, 14.0f }, labelFont, juce::Colour (0xffd8d4c8));
    drawEngravedText (g, "10", { knobCentreX + 28.0f, 90.0f, 24.0f, 14.0f }, labelFont, juce::Colour (0xffd8d4c8));
    drawEngravedText (g, "DRIVE", { knobCentreX - 40.0f, 110.0f, 80.0f, 16.0f }, latoFont (Cut::heavy, 12.0f),
                      juce::Colour (0xffe8e4d8));
    drawEngravedText (g, "POWER", { lampCentreX - 40.0f, 86.0f, 80.0f, 16.0f }, latoFont (Cut::heavy, 12.0f),
                      juce::Colour (0xffe8e4d8));
    drawEngravedText (g, "POWER AMP", { 250.0f, 44.0f, 110.0f, 18.0f }, latoFont (Cut::black, 14.0f),
                      juce::Colour (0xffe8c890), juce::Justification::centredLeft);
    drawEngravedText (g, "valve push-pull", { 250.0f, 62.0f, 110.0f, 14.0f }, latoFont (Cut::book, 10.0f),
                      juce::Colour (0xffb0aca0), juce::Justification::centredLeft);

    // The lamp's unlit jewel and chrome bezel.
    const auto bezel = juce::Rectangle<float> (30.0f, 30.0f).withCentre ({ lampCentreX, lampCentreY });
    juce::ColourGradient chrome (juce::Colour (0xffe8e8ec), bezel.getX(), bezel.getY(), juce::Colour (0xff3a3b40),
                                 bezel.getRight(), bezel.getBottom(), false);
    g.setGradientFill (chrome);
    g.fillEllipse (bezel);
    // The lens is 30 - 2 * 5 = 20 pixels wide with a corner radius of 10, which makes it a circle.
    // renderLamp draws the same size and colour at full brightness, so lighting the lamp does not
    // shift its outline.
    drawLed (g, bezel.reduced (5.0f), 10.0f, juce::Colour (0xffff4a12), 0.0f, 0);
    return image;
}

juce::Image renderLamp()
{
    // The lens covers 30 to 50 both ways, which leaves at least 29 clear pixels on every side for
    // the glow of 18.
    auto image = makeImage (188, 79);
    juce::Graphics g (image);
    drawLed (g, juce::Rectangle<float> (20.0f, 20.0f).withCentre ({ 40.0f, 40.0f }), 10.0f, juce::Colour (0xffff4a12), 1.0f, 18);
    return image;
}

juce::Image renderKnobStrip()
{
    KnobStyle style;
    style.cap = juce::Colour (0xffc4c6ca);
    style.pointer = juce::Colour (0xffff7a2a);

    // The position runs from 0 in the first frame to 1 in the last, so the 31 frames step by 270 /
    // 30 = 9 degrees. The style is captured by reference and must stay alive while the frames are
    // drawn.
    return renderFilmstrip (100, 100, 31, [&style] (juce::Graphics& g, juce::Rectangle<float> frame, float position)
    {
        drawLitKnob (g, frame.reduced (11.0f), knobStartAngle + knobSweep * position, style, 77);
    });
}

constexpr int valveCount = 4;
// Rows are counted from the top of a frame. The glass ends at 118, and with the base and socket a
// valve reaches down to 136, above the limit of 146 used for clipping.
constexpr float valveWidth = 44.0f, valveTop = 10.0f, valveBottom = 118.0f;

float valveX (int i)
{
    // The valves start at x = 13, 70, 127 and 184, each 44 wide, so 13 pixels lie between
    // neighbours and the last one ends at 228 of the frame's 246.
    return 13.0f + (float) i * 57.0f;
}

/** The window's warm light for a drive of 0 to 1, drawn behind the valves. */
void drawBackgroundGlow (juce::Graphics& g, juce::Rectangle<float> frame, juce::Colour tint, float drive)
{
    // The glow is strongest 80 rows down, behind the middle of the valves, and fades to nothing
    // 110 pixels away. The drive scales only the alpha, so the tint keeps its hue at every level.
    juce::ColourGradient glow (tint.withAlpha (0.75f * drive), frame.getCentreX(), frame.getY() + 80.0f,
                               tint.withAlpha (0.0f), frame.getCentreX(), frame.getY() - 30.0f, true);
    g.setGradientFill (glow);
    g.fillRect (frame.withHeight (146.0f));
}

void drawValve (juce::Graphics& g, juce::Rectangle<float> frame, int index, float drive)
{
    // Everything is placed relative to the frame's corner, since each frame has its own place in
    // the strip. The valve is painted from back to front: glow, plate, filament, glass, base.
    const auto x = frame.getX() + valveX (index);
    const auto y = frame.getY();
    const juce::Rectangle<float> glass (x, y + valveTop, valveWidth, valveBottom - valveTop);

    juce::Path bulb;
    // Only the two top corners are rounded, by half the width, which makes a dome with a flat foot
    // standing on the base.
    bulb.addRoundedRectangle (glass.getX(), glass.getY(), glass.getWidth(), glass.getHeight(), valveWidth / 2.0f,
                              valveWidth / 2.0f, true, true, false, false);

    // Filament and plate glow behind the glass.
    const auto heat = juce::Colour (0xffff7418).interpolatedWith (juce::Colour (0xffffd890), drive * 0.6f);
    juce::Path plate;
    // The plate is 22 x 52 pixels: 44 less 11 on each side, and 108 less 26 at both ends and 4
    // more at the bottom.
    plate.addRoundedRectangle (glass.reduced (11.0f, 26.0f).withTrimmedBottom (4.0f), 3.0f);
    if (drive > 0.0f)
    {
        juce::ColourGradient inner (heat.withAlpha (0.55f * drive), glass.getCentreX(), glass.getCentreY() + 4.0f,
                                    heat.withAlpha (0.0f), glass.getCentreX(), glass.getY() - 6.0f, true);
        g.setGradientFill (inner);
        g.fillPath (bulb);
        // The strength reaches 1 at a drive of 0.5, and the cap holds it there. In the overlay
        // strip frame 7 gets 0.96 and frames 8 to 15 get 1, so beyond that point the rest of the
        // glow and the colour carry the change.
        drawGlow (g, plate, heat, 14, juce::jmin (1.0f, 0.4f + 1.2f * drive));
    }

    g.setColour (juce::Colour (0xff3a3634));
    g.fillPath (plate);
    g.setColour (juce::Colour (0xff5c5652));
    g.strokePath (plate, juce::PathStrokeType (1.0f));

    // The filament is 56 high, and the shift of -2 centres it on the plate, so it stands out 2
    // pixels at both ends. It is painted after the plate and therefore lies in front of it.
    const auto filament = glass.withSizeKeepingCentre (3.0f, glass.getHeight() - 52.0f).translated (0.0f, -2.0f);
    // A cold filament gets its own dull brown. Once there is any drive the alpha starts at 0.35,
    // so even the first warm frame clearly differs from the cold one.
    g.setColour (drive > 0.0f ? heat.withAlpha (0.35f + 0.65f * drive) : juce::Colour (0xff4a3a30));
    g.fillRoundedRectangle (filament, 1.5f);
    if (drive > 0.0f)
    {
        g.setColour (juce::Colour (0xfffff0d0).withAlpha (drive));
        g.fillRoundedRectangle (filament.reduced (0.8f, 2.0f), 1.0f);
    }

    // Glass: a faint body, a getter flash at the top and highlights.
    g.setColour (juce::Colour (0x22c8d8e0));
    g.fillPath (bulb);
    // The dark flash fades over 22 rows, exactly the height of the dome.
    juce::ColourGradient flash (juce::Colour (0xc0303840), glass.getCentreX(), glass.getY(),
                                juce::Colour (0x00303840), glass.getCentreX(), glass.getY() + 22.0f, false);
    g.setGradientFill (flash);
    g.fillPath (bulb);
    g.setColour (juce::Colour (0x70ffffff));
    g.strokePath (bulb, juce::PathStrokeType (1.2f));
    g.setColour (juce::Colour (0x90ffffff));
    g.fillRoundedRectangle (glass.getX() + 6.0f, glass.getY() + 14.0f, 4.0f, glass.getHeight() - 34.0f, 2.0f);

    // Bakelite base and socket.
    const juce::Rectangle<float> base (x + 2.0f, y + valveBottom, valveWidth - 4.0f, 14.0f);
    juce::ColourGradient bakelite (juce::Colour (0xff3a2c22), base.getX(), base.getY(), juce::Colour (0xff0e0a08),
                                   base.getX(), base.getBottom(), false);
    g.setGradientFill (bakelite);
    g.fillRoundedRectangle (base, 2.0f);
    g.setColour (juce::Colour (0xff8a8c90));
    g.fillRect (base.getX() - 4.0f, base.getBottom(), base.getWidth() + 8.0f, 4.0f);
}

/** 16 frames: the valves cold at frame 0 and glowing more with every frame.
    Rows below 146 stay clear: the front panel and the knob show there. */
juce::Image renderOverlayStrip()
{
    return renderFilmstrip (246, 183, 16, [] (juce::Graphics& g, juce::Rectangle<float> frame, float position)
    {
        // The sockets end at row 136, so the clip at 146 leaves the valves whole while keeping the
        // rows below clear.
        g.reduceClipRegion (frame.withHeight (146.0f).toNearestInt());

        for (int i = 0; i < valveCount; ++i)
            drawValve (g, frame, i, position);
    });
}

/** 15 frames for the overlay's frames 1 to 15. */
juce::Image renderBackgroundStrip (juce::Colour tint)
{
    return renderFilmstrip (246, 183, 15, [tint] (juce::Graphics& g, juce::Rectangle<float> frame, float position)
    {
        // Background frame n belongs to overlay frame n + 1, as the cold overlay frame needs no
        // glow. Overlay frame 1 has a drive of 1/15; background frame 0 gives (0 * 14 + 1) / 15,
        // the same value, and frame 14 gives 1. Whoever shows both strips must subtract one from
        // the overlay's index.
        drawBackgroundGlow (g, frame, tint, (position * 14.0f + 1.0f) / 15.0f);
    });
}

const Registration front { { "poweramp_front", 372, 134, 1, "png", [] { return renderFront(); } } };
const Registration lamp { { "poweramp_led", 188, 79, 1, "png", [] { return renderLamp(); } } };
// The height of a strip is frame height times frame count: 31 * 100 = 3100, 16 * 183 = 2928 and 15
// * 183 = 2745. Changing a frame count means changing it in the renderer and in both numbers here.
const Registration knob { { "poweramp_knob_strip", 100, 3100, 31, "png", [] { return renderKnobStrip(); } } };
const Registration overlay { { "poweramp_overlay_strip", 246, 2928, 16, "png", [] { return renderOverlayStrip(); } } };
// Five tints of one background. Size, frame count and levels are equal, so they can replace each
// other behind the same overlay.
const Registration glow0 { { "poweramp_background_strip_0", 246, 2745, 15, "png", [] { return renderBackgroundStrip (juce::Colour (0xffff8a28)); } } };
const Registration glow1 { { "poweramp_background_strip_1", 246, 2745, 15, "png", [] { return renderBackgroundStrip (juce::Colour (0xffff5a1e)); } } };
const Registration glow2 { { "poweramp_background_strip_2", 246, 2745, 15, "png", [] { return renderBackgroundStrip (juce::Colour (0xffffc040)); } } };
const Registration glow3 { { "poweramp_background_strip_3", 246, 2745, 15, "png", [] { return renderBackgroundStrip (juce::Colour (0xffff3a50)); } } };
const Registration glow4 { { "poweramp_background_strip_4", 246, 2745, 15, "png", [] { return renderBackgroundStrip (juce::Colour (0xffc8a8ff)); } } };
}
}
