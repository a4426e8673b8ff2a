// The Quillet view's flight case, its browser panels, the default cabinet and the microphones.
#include "art/ArtKit.h"
#include "art/ArtRegistry.h"

namespace kestrin::art
{
namespace
{
// The case's outer edges, the right one exclusive, giving a width of 755. They add up to 2199, the
// picture's width, so the case stands exactly in the middle. The rails and their holes use plain
// numbers that must move along with these.
constexpr int caseLeft = 722, caseRight = 1477;

/** An aluminium extrusion along a rectangle: bright top edge, darker lower one. */
void drawExtrusion (juce::Image& image, juce::Rectangle<int> area, uint32_t seed, bool horizontal)
{
    // The metal fill needs the image itself while the bevel needs a Graphics, so the function
    // takes the image and opens a context of its own. The bevel has to follow, or the metal would
    // cover it.
    fillBrushedMetal (image, area, juce::Colour (0xffaeb2b8), seed, horizontal);
    juce::Graphics g (image);
    drawBevel (g, area.toFloat(), 2.0f, 2.0f);
}

void drawBallCorner (juce::Graphics& g, juce::Point<float> centre)
{
    juce::Path ball;
    ball.addEllipse (juce::Rectangle<float> (44.0f, 44.0f).withCentre (centre));
    drawSoftShadow (g, ball, 5, { 3, 4 }, 0.6f);
    // A radial gradient whose bright centre lies up and to the left of the ball's middle, which
    // makes the flat disc look round.
    juce::ColourGradient chrome (juce::Colours::white, centre.x - 14.0f, centre.y - 16.0f, juce::Colour (0xff3a3c40),
                                 centre.x + 18.0f, centre.y + 20.0f, true);
    g.setGradientFill (chrome);
    g.fillPath (ball);
    // The last value comes from the position, so the two corners' screws differ: 7.34 at x 734 and
    // 14.65 at x 1465.
    drawScrew (g, centre, 5.0f, centre.x * 0.01f);
}

juce::Image renderFlyCase()
{
    // The picture is far wider than the case. Apart from the ball corners and the floor shadow,
    // nothing is painted outside the case's edges.
    auto image = makeImage (2199, 1260);
    // Black laminated plywood sides, the rack rails inside.
    fillVinyl (image, { caseLeft, 0, caseRight - caseLeft, 1260 }, juce::Colour (0xff18191b), 7301);
    // The rails touch the inner sides of the upright extrusions: 738 is caseLeft + 16, and the
    // right rail ends at 1461, which is caseRight - 16.
    fillBrushedMetal (image, { 738, 300, 10, 900 }, juce::Colour (0xff6c7076), 7302, false);
    fillBrushedMetal (image, { 1451, 300, 10, 900 }, juce::Colour (0xff6c7076), 7303, false);
    // The uprights come first, so the two cross bars that follow run over them unbroken. Each
    // surface has a seed of its own, from 7301 to 7307.
    drawExtrusion (image, { caseLeft, 0, 16, 1260 }, 7304, false);
    drawExtrusion (image, { caseRight - 16, 0, 16, 1260 }, 7305, false);
    drawExtrusion (image, { caseLeft, 1238, caseRight - caseLeft, 22 }, 7306, true);
    drawExtrusion (image, { caseLeft, 296, caseRight - caseLeft, 14 }, 7307, true);

    juce::Graphics g (image);
    // Rail holes.
    g.setColour (juce::Colour (0xff050506));

    // The holes start right under the upper bar, which ends at y 310. The last one is at 1190 and
    // ends at 1196, before the rail's end at 1200. Each is 4 wide, centred in a rail of 10.
    for (int y = 310; y < 1200; y += 16)
        for (auto x : { 741, 1454 })
            g.fillRect (x, y, 4, 6);

    // The inner shadow of the case.
    juce::ColourGradient shade (juce::Colours::black.withAlpha (0.6f), 0.0f, 310.0f, juce::Colours::transparentBlack, 0.0f, 360.0f, false);
    // The fade covers exactly the 50 rows filled below, so it reaches full transparency at y 360
    // without a visible step. It is drawn after the rails and holes so that it darkens them too.
    g.setGradientFill (shade);
    g.fillRect (caseLeft + 16, 310, caseRight - caseLeft - 32, 50);

    // Each centre lies 12 inside the case's edge and the radius is 22, so a ball stands out 10 to
    // the side. At the bottom it would reach y 1268, so the picture's edge cuts it off at 1260.
    for (auto p : { juce::Point<float> (caseLeft + 12.0f, 1246.0f), juce::Point<float> (caseRight - 12.0f, 1246.0f) })
        drawBallCorner (g, p);

    // Butterfly latch and handle on the lower rail.
    for (auto x : { 900.0f, 1300.0f })
    {
        g.setColour (juce::Colour (0xffc9ccd1));
        // A latch starts 2 above the lower bar, which begins at y 1238, so it overlaps the bar's
        // upper edge.
        g.fillRoundedRectangle (x - 26.0f, 1236.0f, 52.0f, 22.0f, 5.0f);
        drawBevel (g, { x - 26.0f, 1236.0f, 52.0f, 22.0f }, 5.0f, 2.0f);
    }

    // The case's shadow on the room's floor.
    juce::Path shadow;
    // This strip is not filled here; it only gives drawSoftShadow its shape, directly to the right
    // of the case.
    shadow.addRectangle ((float) caseRight, 1000.0f, 18.0f, 260.0f);
    drawSoftShadow (g, shadow, 12, { 6, 0 }, 0.5f);
    return image;
}

// Kind 0 is the browser panel, 1 the info panel and 2 the mask. All three share one size, so they
// can be laid exactly over each other.
juce::Image renderBrowserPanel (int kind)
{
    // The mask returns early because it has no panel surface: it holds two fades of 90 rows, and
    // rows 90 to 790 between them are left unpainted.
    if (kind == 2)
    {
        auto mask = makeImage (356, 881);
        juce::Graphics g (mask);
        const juce::Colour edge (0xff101114);
        // Both ends of the fade have the same colour, so only the opacity changes along it.
        g.setGradientFill (juce::ColourGradient (edge, 0.0f, 0.0f, edge.withAlpha (0.0f), 0.0f, 90.0f, false));
        g.fillRect (0, 0, 356, 90);
        g.setGradientFill (juce::ColourGradient (edge.withAlpha (0.0f), 0.0f, 791.0f, edge, 0.0f, 881.0f, false));
        g.fillRect (0, 791, 356, 90);
        return mask;
    }

    auto image = makeImage (356, 881);
    // Only kinds 0 and 1 get this far, with the seeds 7310 and 7311, so their surfaces are not
    // made from the same seed.
    fillAnodised (image, { 0, 0, 356, 881 }, juce::Colour (0xff16171a), 7310 + (uint32_t) kind);
    juce::Graphics g (image);
    drawBevel (g, { 1.0f, 1.0f, 354.0f, 879.0f }, 4.0f, 2.0f, 0.8f, false);

    if (kind == 0)
    {
        // The centre row of the lists holds the room, cabinet or microphone in force.
        const juce::Rectangle<float> centreRow (12.0f, 312.0f, 332.0f, 176.0f);
        // The tint is laid down before the border so that it doesn't dull the line. The row is
        // centred on y 400, not on the panel's own middle at 440.5, and leaves 12 free on each
        // side.
        g.setColour (juce::Colours::white.withAlpha (0.05f));
        g.fillRoundedRectangle (centreRow, 10.0f);
        g.setColour (juce::Colour (0xff411385).withAlpha (0.8f));
        g.drawRoundedRectangle (centreRow, 10.0f, 2.0f);
    }
    else
    {
        // Round the title, the studio and the description, whose lines reach x 338.
        g.setColour (juce::Colour (0xff411385).withAlpha (0.8f));
        // The frame's right side is at x 346, which leaves 8 between it and the longest lines.
        g.drawRoundedRectangle (14.0f, 90.0f, 332.0f, 540.0f, 8.0f, 2.0f);
    }

    return image;
}

/** A cabinet's corner protector: a dark cap that follows the box's rounded corner. */
void drawCornerCap (juce::Graphics& g, juce::Rectangle<int> box, bool right, bool bottom)
{
    // The cap must stay smaller than the 22 by which renderCabinet insets the front and back, or
    // it would cover the grille's corners.
    constexpr float size = 20.0f;
    // Picks the corner by moving back one cap size from the far edge. On the front the box ends at
    // x 315, so a right cap starts at 295.
    const auto x = right ? (float) box.getRight() - size : (float) box.getX();
    const auto y = bottom ? (float) box.getBottom() - size : (float) box.getY();
    const juce::Rectangle<float> cap (x, y, size, size);
    juce::Path outline;
    // The four flags stand for top left, top right, bottom left and bottom right, and exactly one
    // is true, so just the outer corner is rounded. The radius of 6 matches the bevel drawn round
    // the box.
    outline.addRoundedRectangle (cap.getX(), cap.getY(), size, size, 6.0f, 6.0f, ! right && ! bottom, right && ! bottom,
                                 ! right && bottom, right && bottom);
    juce::ColourGradient metal (juce::Colour (0xff6a6d73), cap.getX(), cap.getY(), juce::Colour (0xff1a1b1e), cap.getRight(),
                                cap.getBottom(), false);
    g.setGradientFill (metal);
    g.fillPath (outline);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.strokePath (outline, juce::PathStrokeType (1.0f));
    // The position sets the last value, so the four screws of a cabinet differ: on the front they
    // get 0.84, 8.91, 4.06 and 12.13.
    drawScrew (g, cap.getCentre(), 3.0f, x * 0.03f + y * 0.01f);
}

juce::Image renderCabinet (int side)
{
    // The front and back leave room at both sides for the view's cabinet arrows.
    const auto w = side == 2 ? 136 : 341, h = side == 2 ? 144 : 360;
    // The inset leaves a box of 289 x 342 in the front and back pictures and 124 x 126 in the top
    // one. In height, 6 stay free above the box and 12 below.
    const auto inset = side == 2 ? 6 : 26;
    auto image = makeImage (w, h);
    const juce::Rectangle<int> box (inset, 6, w - 2 * inset, h - 18);
    fillVinyl (image, box, juce::Colour (0xff1d1d1f), 7320 + (uint32_t) side);
    juce::Graphics g (image);
    drawBevel (g, box.toFloat(), 6.0f, 3.0f);

    if (side == 0)
    {
        // On the front this gives 245 x 298 at (48, 28). The back uses the same inset, so both
        // openings match.
        const auto baffle = box.reduced (22).toFloat();
        // The cloth goes straight into the image, so the bevel and the name have to come after it.
        fillGrilleCloth (image, baffle.toNearestInt(), juce::Colour (0xff3c342a), 7325, 3.0f);
        drawBevel (g, baffle, 4.0f, 3.0f, 1.0f, false);
        g.setColour (juce::Colour (0xffd8c8a0));
        g.setFont (latoFont (Cut::black, 16.0f, true));
        // withHeight keeps the top edge, so the name is centred in the first 36 rows of the
        // grille, not in its middle.
        g.drawText ("Marbelle", baffle.withHeight (36.0f), juce::Justification::centred);
    }
    else if (side == 1)
    {
        const auto back = box.reduced (22).toFloat();
        g.setColour (juce::Colour (0xff0b0b0c));
        g.fillRect (back);

        // The fractions mirror each other about the middle. With a height of 298 the centres are
        // about 131 apart, so the discs of 110 leave a gap of about 21.
        for (auto y : { back.getY() + back.getHeight() * 0.28f, back.getY() + back.getHeight() * 0.72f })
        {
            const auto c = juce::Point<float> (back.getCentreX(), y);
            g.setColour (juce::Colour (0xff2c2d31));
            g.fillEllipse (juce::Rectangle<float> (110.0f, 110.0f).withCentre (c));
            juce::ColourGradient magnet (juce::Colour (0xffb8bcc2), c.x - 20.0f, c.y - 20.0f, juce::Colour (0xff303236), c.x + 24.0f, c.y + 24.0f, false);
            g.setGradientFill (magnet);
            g.fillEllipse (juce::Rectangle<float> (56.0f, 56.0f).withCentre (c));
        }
    }
    else
    {
        g.setColour (juce::Colour (0xffc9ccd1));
        g.fillRoundedRectangle (box.toFloat().withSizeKeepingCentre (60.0f, 14.0f), 6.0f);
    }

    // The caps come last because they must lie over the vinyl and the bevel; the two loops give
    // each pairing of side and height once.
    for (auto right : { false, true })
        for (auto bottom : { false, true })
            drawCornerCap (g, box, right, bottom);

    return image;
}

/** A microphone on a boom stand. The microphone stands at the picture's upper right, where the
    view puts it in front of the cabinet's grille between its two arrows; the stand reaches down
    and to the left to the floor. */
juce::Image renderMicrophone (int type)
{
    auto image = makeImage (281, 334);
    juce::Graphics g (image);
    // The clip and all three bodies are centred on this x. The widest body reaches 272, which
    // leaves 9 of the picture's 281 for the shadow on its right.
    constexpr float micX = 246.0f;
    const juce::Colour stand (0xff1a1b1e);
    // Draws in whatever colour g holds, so the colour must be set before each group of rods. That
    // lets the same helper draw the dark parts and their lit edges.
    const auto rod = [&g] (juce::Point<float> a, juce::Point<float> b, float width)
    {
        juce::Path path;
        path.startNewSubPath (a);
        path.lineTo (b);
        g.strokePath (path, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    };

    // Tripod, pole, boom with its counterweight, and the clip under the microphone.
    const juce::Point<float> hub (120.0f, 292.0f), joint (120.0f, 172.0f);
    g.setColour (stand);

    for (auto foot : { juce::Point<float> (56.0f, 330.0f), juce::Point<float> (184.0f, 330.0f), juce::Point<float> (120.0f, 332.0f) })
        rod (hub, foot, 6.0f);

    rod (hub, joint, 8.0f);
    // The boom passes x 120 at about y 174, which is why the joint's disc below is moved down by 2
    // from the pole's top at 172.
    rod ({ 92.0f, 180.0f }, { micX, 146.0f }, 5.0f);

    // A lit upper edge keeps the pole and boom readable in front of the cabinet's dark frame.
    g.setColour (stand.brighter (1.6f));
    // The light line is moved 2.5 to the left on a pole 8 wide, so it stays within the pole and
    // leaves a dark rim.
    rod (hub.translated (-2.5f, 0.0f), joint.translated (-2.5f, 0.0f), 1.5f);
    rod ({ 92.0f, 178.0f }, { micX - 6.0f, 144.0f }, 1.5f);
    g.setColour (stand);
    // The counterweight follows the light lines so that it covers the left ends of the boom and
    // its lit edge.
    g.fillRoundedRectangle (80.0f, 174.0f, 20.0f, 14.0f, 3.0f);
    g.setColour (stand.brighter (0.4f));
    g.fillEllipse (juce::Rectangle<float> (12.0f, 12.0f).withCentre (joint.translated (0.0f, 2.0f)));
    g.setColour (stand);
    // The clip reaches up to y 128 and every body ends at 132. The body is painted later and hides
    // the overlap of 4, so no gap shows between them.
    g.fillRoundedRectangle (micX - 7.0f, 128.0f, 14.0f, 20.0f, 3.0f);

    juce::Path body;
    // This choice and the one for the shape fall back differently: an unlisted type would get the
    // colour of type 2 but the outline of type 0. A new type needs a branch in both.
    const auto colour = type == 0 ? juce::Colour (0xff2a2b2e) : type == 1 ? juce::Colour (0xffc8ccd2) : juce::Colour (0xff6a4a2a);

    if (type == 1)
        body.addRoundedRectangle (micX - 22.0f, 16.0f, 44.0f, 116.0f, 20.0f);
    else if (type == 2)
        body.addRoundedRectangle (micX - 26.0f, 38.0f, 52.0f, 94.0f, 8.0f);
    else
        body.addRoundedRectangle (micX - 18.0f, 48.0f, 36.0f, 84.0f, 15.0f);

    drawSoftShadow (g, body, 5, { 3, 4 }, 0.5f);
    const auto bounds = body.getBounds();
    // The gradient takes its ends from the body's bounds, so the same shading fits all three
    // widths, lit from the left.
    juce::ColourGradient shade (colour.brighter (0.6f), bounds.getX(), 0.0f, colour.darker (0.6f), bounds.getRight(), 0.0f, false);
    shade.addColour (0.35, colour.brighter (0.9f));
    g.setGradientFill (shade);
    g.fillPath (body);

    // The grille's mesh.
    g.setColour (juce::Colours::black.withAlpha (0.35f));

    // The lines cover the upper half, one every 4 rows: for type 1 they run from y 22 to 70, 13 in
    // all. The inset of 6 matters there, since the corner of radius 20 still cuts in by about 5.7
    // at the first line.
    for (float y = bounds.getY() + 6.0f; y < bounds.getY() + bounds.getHeight() * 0.5f; y += 4.0f)
        g.drawHorizontalLine ((int) y, bounds.getX() + 6.0f, bounds.getRight() - 6.0f);

    return image;
}

// As with the other entries here, the size repeats what the drawing function passes to makeImage,
// so a change is needed in both places.
const Registration flyCase { { "quillet_flycase", 2199, 1260, 1, "png", [] { return renderFlyCase(); } } };
const Registration browser { { "quillet_browser_panel", 356, 881, 1, "png", [] { return renderBrowserPanel (0); } } };
const Registration infoPanel { { "quillet_info_panel", 356, 881, 1, "png", [] { return renderBrowserPanel (1); } } };
const Registration mask { { "quillet_browser_mask", 356, 881, 1, "png", [] { return renderBrowserPanel (2); } } };
const Registration cabFront { { "quillet_cab_front", 341, 360, 1, "png", [] { return renderCabinet (0); } } };
const Registration cabBack { { "quillet_cab_back", 341, 360, 1, "png", [] { return renderCabinet (1); } } };
// Side 2 is the one that takes the smaller size in renderCabinet, so this entry differs from the
// front and back.
const Registration cabTop { { "quillet_cab_top", 136, 144, 1, "png", [] { return renderCabinet (2); } } };
const Registration mic0 { { "quillet_mic_0", 281, 334, 1, "png", [] { return renderMicrophone (0); } } };
const Registration mic1 { { "quillet_mic_1", 281, 334, 1, "png", [] { return renderMicrophone (1); } } };
const Registration mic2 { { "quillet_mic_2", 281, 334, 1, "png", [] { return renderMicrophone (2); } } };
}
}
