// The microphone positioner: the zone overlay, the boom stand and the
// microphone heads (seen from behind, pointing into the room at the cabinet).
#include "art/ArtKit.h"
#include "art/ArtRegistry.h"

#include <cmath>

namespace kestrin::art
{
namespace
{
/** A soft white floor area with perspective lines, round the zone a cabinet at rest leaves. */
juce::Image renderZoneOverlay()
{
    // This size is written again in the overlay's registration below, so the two have to change
    // together.
    auto image = makeImage (524, 405);
    juce::Graphics g (image);

    // A trapezium with an upright right edge at x 356: 54 wide at y 288, 286 wide at y 376. The
    // grid below repeats these measures as plain numbers, so moving a corner means changing both
    // loops as well.
    juce::Path zone;
    zone.startNewSubPath (302.0f, 288.0f);
    zone.lineTo (356.0f, 288.0f);
    zone.lineTo (356.0f, 376.0f);
    zone.lineTo (70.0f, 376.0f);
    zone.closeSubPath();

    // The glow goes down first so that the fill, grid and outline lie on top of it.
    drawGlow (g, zone, juce::Colours::white, 10, 0.10f);
    juce::ColourGradient fill (juce::Colour (0x0affffff), 330.0f, 288.0f, juce::Colour (0x26ffffff), 200.0f, 376.0f, false);
    g.setGradientFill (fill);
    g.fillPath (zone);

    g.setColour (juce::Colour (0x30ffffff));
    // The left end of each row follows the slanted edge, which moves 232 (286 - 54) to the left
    // over the height of 88. For i = 2, y is 332 and the row starts at x 186, halfway between 302
    // and 70.
    for (int i = 1; i < 4; ++i)
    {
        const auto t = (float) i / 4.0f;
        const auto y = 288.0f + 88.0f * t;
        g.drawLine (356.0f - 54.0f - 232.0f * t, y, 356.0f, y, 1.0f);
    }
    // These lines cut the top and bottom edges at the same fraction, so they fan out towards the
    // viewer: i = 2 runs from (329, 288) to (213, 376). Steps 0 and 4 would fall on the zone's own
    // sides, which the outline draws.
    for (int i = 1; i < 4; ++i)
    {
        const auto t = (float) i / 4.0f;
        g.drawLine (356.0f - 54.0f * t, 288.0f, 356.0f - 286.0f * t, 376.0f, 1.0f);
    }

    g.setColour (juce::Colour (0x50ffffff));
    g.strokePath (zone, juce::PathStrokeType (1.2f));
    return image;
}

// Builds a round tube from three strokes of one line: a dark rim, a grey core and a thin light
// streak. It leaves the streak's colour set in g, so callers set their own colour before they draw
// again.
void strokeTube (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, float width)
{
    juce::Path tube;
    tube.startNewSubPath (a);
    tube.lineTo (b);
    g.setColour (juce::Colour (0xff0c0c0e));
    // The extra 1.2 leaves a rim of 0.6 on each side of the core.
    g.strokePath (tube, juce::PathStrokeType (width + 1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (juce::Colour (0xff34363c));
    g.strokePath (tube, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (juce::Colour (0x80b8bcc4));
    // The streak is moved up and left in proportion to the width. Its outer edge lies at most
    // about 0.43 of the width from the middle line, so it stays inside the core at whatever angle
    // the tube runs.
    g.strokePath (tube, juce::PathStrokeType (width * 0.3f), juce::AffineTransform::translation (-width * 0.2f, -width * 0.2f));
}

/** 129 x 109: boom and clip in rows 0..62, row 63 the bare pole (it is stretched),
    then the pole down to the tripod base. */
juce::Image renderStand()
{
    auto image = makeImage (129, 109);
    juce::Graphics g (image);
    // The pole, hub, collar and boom joint all take their x from here. Row 63 must hold nothing
    // but the pole: the clip ends at y 59 and the collar starts at 88.
    constexpr float poleX = 30.0f;

    // Tripod legs and feet.
    const juce::Point<float> hub (poleX, 92.0f);
    // The legs come before the pole and collar, which then cover the place where the three meet.
    // The lowest foot pad reaches y 108.5, just inside the picture's 109 rows.
    for (auto foot : { juce::Point<float> (4.0f, 105.0f), juce::Point<float> (60.0f, 104.0f), juce::Point<float> (34.0f, 107.0f) })
    {
        strokeTube (g, hub, foot, 3.0f);
        g.setColour (juce::Colour (0xff050505));
        g.fillEllipse (juce::Rectangle<float> (6.0f, 3.0f).withCentre (foot));
    }

    // The top end disappears under the joint disc drawn later, which spans y 26.5 to 37.5.
    strokeTube (g, { poleX, 30.0f }, { poleX, 94.0f }, 3.6f);
    g.setColour (juce::Colour (0xff1a1b1e));
    g.fillRoundedRectangle (poleX - 4.0f, 88.0f, 8.0f, 7.0f, 1.5f);

    // Boom: counterweight on the left, tip on the right, then the drop to the clip.
    strokeTube (g, { 4.0f, 40.0f }, { 122.0f, 5.0f }, 3.0f);
    g.setColour (juce::Colour (0xff141416));
    g.fillRoundedRectangle (0.0f, 35.0f, 12.0f, 11.0f, 3.0f);
    g.setColour (juce::Colour (0xff26272b));
    // At x 30 the boom has risen from y 40 to about 32.3, so a disc centred at y 32 sits on both
    // boom and pole. If the boom's slope changes, this height must follow.
    g.fillEllipse (juce::Rectangle<float> (11.0f, 11.0f).withCentre ({ poleX, 32.0f }));
    drawScrew (g, { poleX, 32.0f }, 3.0f, 0.4f);
    // The drop ends 2 below the clip's top edge, so the clip, painted next, hides its end.
    strokeTube (g, { 122.0f, 5.0f }, { 122.0f, 52.0f }, 2.4f);

    // Clip round the microphone's body.
    g.setColour (juce::Colour (0xff101012));
    g.fillRoundedRectangle (113.0f, 50.0f, 16.0f, 9.0f, 3.0f);
    g.setColour (juce::Colour (0x60ffffff));
    // The half pixel of inset keeps the whole line inside the picture, whose right edge at 129 is
    // also the clip's right edge.
    g.drawRoundedRectangle (113.5f, 50.5f, 15.0f, 8.0f, 3.0f, 0.8f);
    return image;
}

/** A microphone seen from behind and above, its capsule at the top, in a square of side size. */
void drawMicrophone (juce::Graphics& g, int type, float size)
{
    // All shapes below are laid out on a grid of 128 units and scaled by u, which is 1 at size 128
    // and about 0.47 at size 60.
    const auto u = size / 128.0f;
    const auto cx = size / 2.0f;

    // Paints a head in layers: shadow, metal, staggered dark dots, sheen, then rim. The shadow has
    // to come before the clip is set, or the part outside the outline would be lost.
    const auto mesh = [&] (juce::Rectangle<float> area, float corner, juce::Colour base, uint32_t seed)
    {
        juce::Path outline;
        outline.addRoundedRectangle (area, corner);
        // The added 1 keeps the radius above zero for small pictures: it is 5 at size 128 and 3 at
        // size 60.
        drawSoftShadow (g, outline, juce::roundToInt (4.0f * u) + 1, { juce::roundToInt (3.0f * u), juce::roundToInt (4.0f * u) }, 0.5f);
        juce::ColourGradient shade (base.brighter (0.6f), area.getX(), area.getY(), base.darker (0.9f), area.getRight(), area.getBottom(), false);
        g.setGradientFill (shade);
        g.fillPath (outline);

        // Restores the clip when the lambda ends. Without it the band of case 1, drawn at 60
        // units, would vanish, because that head ends at 30.
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (outline);
        g.setColour (juce::Colour (0x60000000));
        // At size 60 the scaled pitch would be 1.5, so the lower limit of 1.6 applies and the dots
        // don't crowd further.
        const auto pitch = juce::jmax (1.6f, 3.2f * u);
        Noise noise (seed);
        // Every other row is shifted by half a pitch. The test uses y itself, not the distance
        // from the head's top: for type 0 at size 128, y 10 leaves 3.6 and is shifted, while y
        // 13.2 leaves 0.4 and is not.
        for (float y = area.getY(); y < area.getBottom(); y += pitch)
            for (float x = area.getX() + (std::fmod (y, 2.0f * pitch) < pitch ? 0.0f : pitch / 2.0f); x < area.getRight(); x += pitch)
                g.fillEllipse (x, y, pitch * (0.45f + 0.1f * noise.uniform()), pitch * 0.45f);

        juce::ColourGradient sheen (juce::Colour (0x70ffffff), area.getX(), area.getY(), juce::Colour (0x00ffffff),
                                    area.getCentreX(), area.getCentreY(), false);
        g.setGradientFill (sheen);
        g.fillPath (outline);
        g.setColour (juce::Colour (0xa0000000));
        // The clip is still in force, so only the inner half of this stroke shows.
        g.strokePath (outline, juce::PathStrokeType (juce::jmax (0.8f, 1.2f * u)));
    };

    // Both ends of the gradient have y 0, so the shade varies only from left to right; the bright
    // stop at 0.3 makes the flat shape look like a cylinder lit from the left.
    const auto body = [&] (juce::Rectangle<float> area, juce::Colour base)
    {
        juce::Path outline;
        outline.addRoundedRectangle (area, area.getWidth() * 0.2f);
        drawSoftShadow (g, outline, juce::roundToInt (4.0f * u) + 1, { juce::roundToInt (3.0f * u), juce::roundToInt (4.0f * u) }, 0.5f);
        juce::ColourGradient shade (base.brighter (0.5f), area.getX(), 0.0f, base.darker (0.8f), area.getRight(), 0.0f, false);
        shade.addColour (0.3, base.brighter (0.9f));
        g.setGradientFill (shade);
        g.fillPath (outline);
        g.setColour (juce::Colour (0x90000000));
        g.strokePath (outline, juce::PathStrokeType (juce::jmax (0.8f, 1.0f * u)));
    };

    // In each case the body is painted first and the head overlaps its top by 6 to 8 units, which
    // hides the joint. All the bodies end at 122 units, so the heads can be exchanged without the
    // lower end moving.
    switch (type)
    {
        case 0: // dynamic: tapered dark body, round mesh head
            body ({ cx - 13.0f * u, 56.0f * u, 26.0f * u, 66.0f * u }, juce::Colour (0xff2a2b30));
            mesh ({ cx - 24.0f * u, 10.0f * u, 48.0f * u, 54.0f * u }, 22.0f * u, juce::Colour (0xffa8acb2), 11);
            break;
        case 1: // small condenser: slim satin body, flat capsule ring
            body ({ cx - 10.0f * u, 22.0f * u, 20.0f * u, 100.0f * u }, juce::Colour (0xffb8bcc4));
            mesh ({ cx - 11.0f * u, 6.0f * u, 22.0f * u, 24.0f * u }, 5.0f * u, juce::Colour (0xff9aa0a8), 12);
            g.setColour (juce::Colour (0xff202226));
            g.fillRect (cx - 10.0f * u, 60.0f * u, 20.0f * u, 3.0f * u);
            break;
        case 2: // ribbon: wide slotted black housing on a yoke
            body ({ cx - 8.0f * u, 80.0f * u, 16.0f * u, 42.0f * u }, juce::Colour (0xff222326));
            mesh ({ cx - 26.0f * u, 8.0f * u, 52.0f * u, 78.0f * u }, 10.0f * u, juce::Colour (0xff4a4c52), 13);
            // The band is 54 units wide on a head of 52, so it stands out by one unit on each
            // side.
            g.setColour (juce::Colour (0xffc8a050));
            g.fillRect (cx - 27.0f * u, 44.0f * u, 54.0f * u, 3.0f * u);
            break;
        // Type 3 is the only registered type that arrives here, and only in the large size. Any
        // other unlisted number would draw this one too.
        default: // large condenser: champagne body, big capsule basket
            body ({ cx - 20.0f * u, 60.0f * u, 40.0f * u, 62.0f * u }, juce::Colour (0xffc8b890));
            mesh ({ cx - 28.0f * u, 4.0f * u, 56.0f * u, 62.0f * u }, 26.0f * u, juce::Colour (0xffd0c8b0), 14);
            g.setColour (juce::Colour (0xff8a7a50));
            g.fillRect (cx - 27.0f * u, 34.0f * u, 54.0f * u, 2.5f * u);
            break;
    }
}

juce::Image renderMicrophone (int type, int size)
{
    auto image = makeImage (size, size);
    juce::Graphics g (image);
    drawMicrophone (g, type, (float) size);
    return image;
}

// Each entry pairs a name and size with a lambda that calls the drawing function, which lets one
// function serve several pictures with different arguments.
const Registration overlay { { "mic_zone_overlay", 524, 405, 1, "png", [] { return renderZoneOverlay(); } } };
const Registration stand { { "mic_stand", 129, 109, 1, "png", [] { return renderStand(); } } };
// The size stands three times in each head's entry: as width, as height and as the argument that
// sets both the image and the scale.
const Registration small0 { { "mic_head_small_0", 60, 60, 1, "png", [] { return renderMicrophone (0, 60); } } };
const Registration small1 { { "mic_head_small_1", 60, 60, 1, "png", [] { return renderMicrophone (1, 60); } } };
const Registration small2 { { "mic_head_small_2", 60, 60, 1, "png", [] { return renderMicrophone (2, 60); } } };
// At 128 the scale is 1, so the layout numbers in drawMicrophone are pixels here.
const Registration large0 { { "mic_head_large_0", 128, 128, 1, "png", [] { return renderMicrophone (0, 128); } } };
const Registration large1 { { "mic_head_large_1", 128, 128, 1, "png", [] { return renderMicrophone (1, 128); } } };
const Registration large2 { { "mic_head_large_2", 128, 128, 1, "png", [] { return renderMicrophone (2, 128); } } };
const Registration large3 { { "mic_head_large_3", 128, 128, 1, "png", [] { return renderMicrophone (3, 128); } } };
}
}
