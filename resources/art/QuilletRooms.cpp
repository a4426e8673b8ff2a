// The Quillet view's rooms: eight studio spaces seen from the middle of the room, drawn on
// the whole 2199 x 1260 canvas; strip A shows the left half and strip B the right half.
#include "art/ArtKit.h"
#include "art/ArtRegistry.h"

#include <cmath>

namespace kestrin::art
{
namespace
{
// Paints eight rooms from one table of styles, each as a box in perspective: ceiling, side walls,
// back wall and floor meet at the edges of one back wall rectangle. drawRoom runs the steps from
// back to front on the whole canvas and lays the light over them last. Each half is made by
// drawing the complete room again and keeping one side, so the halves meet only if both runs draw
// the same thing; a noise source seeded by the room number sees to that. Film grain is added
// afterwards on the finished pixels.
constexpr float canvasWidth = 2199.0f, canvasHeight = 1260.0f;
// Ceiling, floor and side walls take their inner corners from here, so moving this rectangle
// reshapes the whole room. Its centre is x 1100, which the middle lamp shares.
const juce::Rectangle<float> backWall (430.0f, 150.0f, 1340.0f, 700.0f);

// The table below fills these fields by position, so a new or moved field needs the same change in
// each row.
struct RoomStyle
{
    juce::Colour wall, floor, ceiling, light;
    int wallPattern;    // 0 slats, 1 foam, 2 concrete, 3 brick, 4 panels, 5 columns, 6 stone, 7 arched window
    int floorPattern;   // 0 planks, 1 carpet, 2 concrete, 3 stone
    // Raises the pools of light and weakens the dark edges together. 0.6 gives 0.168 and 0.6 for
    // the two alphas, 1.1 gives 0.308 and 0.475.
    float brightness;
};

// The index is the room number in the picture names, so reordering rows changes which room a name
// shows.
const RoomStyle styles[8] = {
    { juce::Colour (0xff7a5232), juce::Colour (0xff6a4526), juce::Colour (0xff2a2220), juce::Colour (0xffffd8a0), 0, 0, 1.0f },
    { juce::Colour (0xff3a4654), juce::Colour (0xff2c2f36), juce::Colour (0xff1c1f24), juce::Colour (0xffb8d8ff), 1, 1, 0.9f },
    { juce::Colour (0xff6a6864), juce::Colour (0xff4e4d4a), juce::Colour (0xff3a3936), juce::Colour (0xffffe2b0), 2, 2, 0.75f },
    { juce::Colour (0xff8a4a34), juce::Colour (0xff7a5a3a), juce::Colour (0xff3c3430), juce::Colour (0xfffff0d8), 3, 0, 1.1f },
    { juce::Colour (0xff6e4a2e), juce::Colour (0xff5a3a22), juce::Colour (0xff2a1e18), juce::Colour (0xffffe0a8), 4, 0, 0.95f },
    { juce::Colour (0xffd8d0c4), juce::Colour (0xff8a6a48), juce::Colour (0xffb8b0a4), juce::Colour (0xfffff4e0), 5, 0, 1.0f },
    { juce::Colour (0xff545048), juce::Colour (0xff3e3b36), juce::Colour (0xff26241f), juce::Colour (0xffffb060), 6, 3, 0.6f },
    { juce::Colour (0xff9a948a), juce::Colour (0xff6e6860), juce::Colour (0xff4a4640), juce::Colour (0xffd8e4ff), 7, 3, 0.9f },
};

// Corners must come in order round the shape; crossing them would give a bow tie instead of a
// face.
juce::Path quad (juce::Point<float> a, juce::Point<float> b, juce::Point<float> c, juce::Point<float> d)
{
    juce::Path p;
    p.startNewSubPath (a);
    p.lineTo (b);
    p.lineTo (c);
    p.lineTo (d);
    p.closeSubPath();
    return p;
}

void drawWallPattern (juce::Graphics& g, const RoomStyle& s, Noise& noise)
{
    const auto r = backWall;
    g.setColour (s.wall);
    // The plain fill goes first because the patterns leave gaps, and those show it as joints.
    g.fillRect (r);

    switch (s.wallPattern)
    {
        case 0:
            for (float x = r.getX(); x < r.getRight(); x += 26.0f)
            {
                g.setColour (s.wall.brighter (0.15f * noise.uniform()));
                // Slats are 20 wide on a 26 pitch, which leaves a dark joint of 6 between them.
                g.fillRect (x + 3.0f, r.getY(), 20.0f, r.getHeight());
            }
            break;
        case 1:
            for (float y = r.getY(); y < r.getBottom(); y += 60.0f)
                for (float x = r.getX(); x < r.getRight(); x += 60.0f)
                {
                    // Light at one corner and dark at the opposite one makes each flat 60-wide
                    // tile look like a wedge.
                    juce::ColourGradient wedge (s.wall.brighter (0.35f), x, y, s.wall.darker (0.5f), x + 60.0f, y + 60.0f, false);
                    g.setGradientFill (wedge);
                    g.fillRect (x + 2.0f, y + 2.0f, 56.0f, 56.0f);
                }
            break;
        case 2:
            for (float y = r.getY(); y < r.getBottom(); y += 120.0f)
            {
                g.setColour (s.wall.darker (0.25f));
                g.drawHorizontalLine ((int) y, r.getX(), r.getRight());
            }
            g.setColour (juce::Colour (0xff2a2c30));
            // Two level bands cross the concrete near the top, at y 180 to 198 and 214 to 224.
            g.fillRect (r.getX(), r.getY() + 30.0f, r.getWidth(), 18.0f);
            g.fillRect (r.getX(), r.getY() + 64.0f, r.getWidth(), 10.0f);
            break;
        case 3:
            for (int row = 0; (float) row * 28.0f < r.getHeight(); ++row)
                for (float x = r.getX() - (row % 2) * 40.0f; x < r.getRight(); x += 80.0f)
                {
                    g.setColour (s.wall.withMultipliedBrightness (0.8f + 0.4f * noise.uniform()));
                    g.fillRect (juce::Rectangle<float> (x + 2.0f, r.getY() + (float) row * 28.0f + 2.0f, 76.0f, 24.0f)
                                    .getIntersection (r));
                }
            break;
        case 4:
            for (float x = r.getX(); x < r.getRight(); x += 168.0f)
                for (float y = r.getY() + 20.0f; y < r.getBottom() - 60.0f; y += 220.0f)
                {
                    const juce::Rectangle<float> panel (x + 16.0f, y, 136.0f, 190.0f);
                    g.setColour (s.wall.brighter (0.12f));
                    g.fillRect (panel);
                    drawBevel (g, panel, 2.0f, 4.0f, 0.8f);
                }
            break;
        case 5:
        case 7:
            // Patterns 5 and 7 share these columns, and 7 then sets its window over them.
            for (float x = r.getX() + 60.0f; x < r.getRight(); x += 250.0f)
            {
                juce::ColourGradient column (s.wall.darker (0.3f), x, 0.0f, s.wall.brighter (0.3f), x + 70.0f, 0.0f, false);
                column.addColour (1.0, s.wall.darker (0.4f));
                g.setGradientFill (column);
                g.fillRect (x, r.getY(), 70.0f, r.getHeight());
            }
            if (s.wallPattern == 7)
            {
                juce::Path window;
                const juce::Rectangle<float> w (r.getCentreX() - 130.0f, r.getY() + 60.0f, 260.0f, 520.0f);
                // The opening is two shapes joined: a rectangle from y 340 down and a circle 260
                // across from y 210, whose upper half makes the arch. The 130 trimmed off is the
                // circle's radius, so the sides run on smoothly.
                window.addRectangle (w.withTrimmedTop (130.0f));
                window.addEllipse (w.withHeight (260.0f));
                // The glow comes before the glass, which covers its middle and leaves only the
                // halo.
                drawGlow (g, window, s.light, 40, 0.8f);
                juce::ColourGradient glass (juce::Colour (0xffb8d0ff), w.getCentreX(), w.getY(), juce::Colour (0xff6a58c0), w.getCentreX(), w.getBottom(), false);
                glass.addColour (0.5, juce::Colour (0xffffd890));
                g.setGradientFill (glass);
                g.fillPath (window);
                g.setColour (juce::Colour (0xff2a2620));

                // The bars are 52 apart, a fifth of the width, and the <= lets the sixth fall on
                // the right edge.
                for (float x = w.getX(); x <= w.getRight(); x += 52.0f)
                    g.drawVerticalLine ((int) x, w.getY() + 110.0f, w.getBottom());

                for (float y = w.getY() + 130.0f; y <= w.getBottom(); y += 60.0f)
                    g.drawHorizontalLine ((int) y, w.getX(), w.getRight());
            }
            break;
        case 6:
        // A pattern number without a case of its own gets the stone wall too.
        default:
            for (int row = 0; (float) row * 70.0f < r.getHeight(); ++row)
                for (float x = r.getX() - (row % 2) * 60.0f; x < r.getRight(); x += 120.0f)
                {
                    g.setColour (s.wall.withMultipliedBrightness (0.7f + 0.5f * noise.uniform()));
                    g.fillRoundedRectangle (juce::Rectangle<float> (x + 3.0f, r.getY() + (float) row * 70.0f + 3.0f, 114.0f, 64.0f)
                                                .getIntersection (r), 6.0f);
                }
            // Arches begin at x 580, 1000 and 1420. Each rectangle starts at y 430, the middle of
            // its 240-wide circle, so that the round top fits the straight sides.
            for (float x = r.getX() + 150.0f; x < r.getRight() - 200.0f; x += 420.0f)
            {
                juce::Path arch;
                arch.addRectangle (x, r.getY() + 280.0f, 240.0f, r.getHeight() - 280.0f);
                arch.addEllipse (x, r.getY() + 160.0f, 240.0f, 240.0f);
                g.setColour (juce::Colour (0xff0e0d0c));
                g.fillPath (arch);
            }
            break;
    }
}

void drawFloor (juce::Graphics& g, const RoomStyle& s, Noise& noise)
{
    const auto floor = quad ({ 0.0f, canvasHeight }, backWall.getBottomLeft(), backWall.getBottomRight(), { canvasWidth, canvasHeight });
    juce::ColourGradient fill (s.floor.darker (0.5f), 0.0f, backWall.getBottom(), s.floor.brighter (0.15f), 0.0f, canvasHeight, false);
    g.setGradientFill (fill);
    g.fillPath (floor);

    g.saveState();
    // The lines below overshoot the floor on purpose, and the clip trims them to its outline.
    g.reduceClipRegion (floor);
    const auto vanish = juce::Point<float> (canvasWidth * 0.5f, 420.0f);

    if (s.floorPattern == 0 || s.floorPattern == 3)
    {
        // Boards or flagstones running towards the back wall.
        for (float x = -2400.0f; x < canvasWidth + 2400.0f; x += s.floorPattern == 0 ? 90.0f : 180.0f)
        {
            g.setColour (juce::Colours::black.withAlpha (0.35f));
            // All the lines leave one vanishing point and aim 600 below the canvas, so boards
            // widen towards the viewer: a 90 step is about 27 at the wall's foot and 52.5 at the
            // canvas bottom.
            g.drawLine ({ vanish, { x, canvasHeight + 600.0f } }, 2.0f);
        }

        for (int i = 1; i < 14; ++i)
        {
            // Squaring packs the cross lines near the wall and spreads them towards the viewer:
            // the first is about 2 below the wall's foot, the last about 353.
            const auto t = std::pow ((float) i / 14.0f, 2.0f);
            const auto y = backWall.getBottom() + t * (canvasHeight - backWall.getBottom());
            // Only planks take a noise value here; flagstones have a fixed alpha of 0.3.
            g.setColour (juce::Colours::black.withAlpha (s.floorPattern == 0 ? 0.12f + 0.1f * noise.uniform() : 0.3f));
            g.drawHorizontalLine ((int) y, 0.0f, canvasWidth);
        }
    }

    if (s.floorPattern == 1)
    {
        // A rug under the rack.
        g.setColour (s.floor.brighter (0.3f).withAlpha (0.6f));
        g.fillPath (quad ({ 300.0f, canvasHeight }, { 700.0f, 980.0f }, { 1500.0f, 980.0f }, { 1900.0f, canvasHeight }));
    }

    // Without this the clip would stay on, and the light drawn next would reach only the floor.
    g.restoreState();
}

void drawSideWalls (juce::Graphics& g, const RoomStyle& s)
{
    const auto left = quad ({ 0.0f, 0.0f }, backWall.getTopLeft(), backWall.getBottomLeft(), { 0.0f, canvasHeight });
    const auto right = quad ({ canvasWidth, 0.0f }, backWall.getTopRight(), backWall.getBottomRight(), { canvasWidth, canvasHeight });
    // The walls darken away from the back wall, on the right by the same colours run from the
    // other edge.
    g.setGradientFill (juce::ColourGradient (s.wall.darker (0.55f), 0.0f, 0.0f, s.wall.darker (0.15f), backWall.getX(), 0.0f, false));
    g.fillPath (left);
    g.setGradientFill (juce::ColourGradient (s.wall.darker (0.55f), canvasWidth, 0.0f, s.wall.darker (0.15f), backWall.getRight(), 0.0f, false));
    g.fillPath (right);

    // Acoustic panels or windows on the side walls.
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < 2; ++k)
        {
            const auto x0 = 60.0f + (float) k * 170.0f, x1 = x0 + 110.0f;
            // At the canvas edge this lies 60 below the ceiling line, and the gap shrinks to
            // nothing at the back wall. yBottom does the same with 260 above the floor line, so
            // the panels taper with the perspective: the left edge at x 60 runs from about 113 to
            // 859, the right at x 170 from about 136 to 821.
            const auto yTop = [] (float x) { return backWall.getY() * x / backWall.getX() + 60.0f * (1.0f - x / backWall.getX()); };
            const auto yBottom = [] (float x) { return canvasHeight - (canvasHeight - backWall.getBottom()) * x / backWall.getX() - 260.0f * (1.0f - x / backWall.getX()); };
            auto panel = quad ({ x0, yTop (x0) + 40.0f }, { x1, yTop (x1) + 40.0f }, { x1, yBottom (x1) - 120.0f }, { x0, yBottom (x0) - 120.0f });

            // Only the left panels are worked out; this maps x to 2199 - x, so 60 becomes 2139.
            if (side == 1)
                panel.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (canvasWidth, 0.0f));

            // In the brick and arched-window rooms the panels act as glowing windows, elsewhere as
            // dark boards.
            if (s.wallPattern == 3 || s.wallPattern == 7)
            {
                drawGlow (g, panel, s.light, 24, 0.5f);
                g.setColour (s.light.withAlpha (0.85f));
            }
            else
            {
                g.setColour (s.wall.darker (0.4f).withAlpha (0.9f));
            }

            g.fillPath (panel);
        }
}

void drawCeiling (juce::Graphics& g, const RoomStyle& s)
{
    const auto ceiling = quad ({ 0.0f, 0.0f }, backWall.getTopLeft(), backWall.getTopRight(), { canvasWidth, 0.0f });
    g.setGradientFill (juce::ColourGradient (s.ceiling.darker (0.4f), 0.0f, 0.0f, s.ceiling, 0.0f, backWall.getY(), false));
    g.fillPath (ceiling);

    // The lamps hang towards the back wall, clear of the room buttons and names over the ceiling
    // (down to y 68) and their glow.
    for (auto x : { 560.0f, 1100.0f, 1640.0f })
    {
        juce::Path lamp;
        lamp.addEllipse (juce::Rectangle<float> (60.0f, 14.0f).withCentre ({ x, 120.0f }));
        // The wall is painted after the ceiling, so whatever part of this glow falls below y 150
        // on the back wall is covered again.
        drawGlow (g, lamp, s.light, 24, 0.9f);
        g.setColour (s.light.brighter (0.5f));
        g.fillPath (lamp);
    }
}

void drawLight (juce::Graphics& g, const RoomStyle& s)
{
    // Pools of light on the back wall and floor, darkness towards the edges.
    for (auto x : { 560.0f, 1100.0f, 1640.0f })
    {
        juce::ColourGradient pool (s.light.withAlpha (0.28f * s.brightness), x, backWall.getY() + 120.0f,
                                   s.light.withAlpha (0.0f), x + 380.0f, backWall.getY() + 480.0f, true);
        g.setGradientFill (pool);
        g.fillRect (juce::Rectangle<float> (x - 400.0f, backWall.getY(), 800.0f, canvasHeight - backWall.getY()));
    }

    // The darkness starts at nothing near the middle and is full at the top corners, about 1237
    // away.
    juce::ColourGradient vignette (juce::Colours::transparentBlack, canvasWidth * 0.5f, canvasHeight * 0.45f,
                                   juce::Colours::black.withAlpha (0.75f - 0.25f * s.brightness), 0.0f, 0.0f, true);
    g.setGradientFill (vignette);
    g.fillRect (0.0f, 0.0f, canvasWidth, canvasHeight);
}

void drawRoom (juce::Graphics& g, int room)
{
    // The index isn't checked, so the room must be 0 to 7.
    const auto& s = styles[room];
    // Wall and floor draw from this one sequence in turn, so an extra draw in a wall pattern also
    // changes the planks of that room.
    Noise noise (7400u + (uint32_t) room);
    drawCeiling (g, s);
    drawSideWalls (g, s);
    drawWallPattern (g, s, noise);
    // Floor after wall matters: the last row of foam starts at y 810 and reaches 868, and the
    // floor covers what hangs below 850.
    drawFloor (g, s, noise);
    drawLight (g, s);
}

juce::Image renderRoomHalf (int room, bool rightHalf)
{
    // 1099 and 1100 add up to the 2199 of the canvas, so no column is lost or shown twice.
    const auto width = rightHalf ? 1100 : 1099;
    auto image = makeOpaqueImage (width, 1260, juce::Colours::black);
    {
        // The inner block ends the Graphics before addGrain works on the same pixels.
        juce::Graphics g (image);

        if (rightHalf)
            g.addTransform (juce::AffineTransform::translation (-1099.0f, 0.0f));

        drawRoom (g, room);
    }
    // Each half gets its own grain seed, 7450 to 7465 over the eight rooms, which stays below the
    // update picture's 7470.
    addGrain (image, image.getBounds(), 0.025f, 7450u + (uint32_t) room * 2u + (rightHalf ? 1u : 0u));
    return image;
}

juce::Image renderUpdateRoom()
{
    auto image = makeOpaqueImage (1108, 868, juce::Colours::black);
    {
        juce::Graphics g (image);
        // Width and height scale apart, by about 0.504 and 0.689, so room 0 fills the picture
        // without a crop but looks narrower. The grain comes after this and so isn't stretched.
        g.addTransform (juce::AffineTransform::scale (1108.0f / canvasWidth, 868.0f / canvasHeight));
        drawRoom (g, 0);
    }
    addGrain (image, image.getBounds(), 0.02f, 7470u);
    return image;
}

// The a pictures are left halves, 1099 wide, and the b pictures right halves, 1100 wide; the
// number in the name is the row in styles.
const Registration a0 { { "quillet_room_a_0", 1099, 1260, 1, "jpg", [] { return renderRoomHalf (0, false); } } };
const Registration a1 { { "quillet_room_a_1", 1099, 1260, 1, "jpg", [] { return renderRoomHalf (1, false); } } };
const Registration a2 { { "quillet_room_a_2", 1099, 1260, 1, "jpg", [] { return renderRoomHalf (2, false); } } };
const Registration a3 { { "quillet_room_a_3", 1099, 1260, 1, "jpg", [] { return renderRoomHalf (3, false); } } };
const Registration a4 { { "quillet_room_a_4", 1099, 1260, 1, "jpg", [] { return renderRoomHalf (4, false); } } };
const Registration a5 { { "quillet_room_a_5", 1099, 1260, 1, "jpg", [] { return renderRoomHalf (5, false); } } };
const Registration a6 { { "quillet_room_a_6", 1099, 1260, 1, "jpg", [] { return renderRoomHalf (6, false); } } };
const Registration a7 { { "quillet_room_a_7", 1099, 1260, 1, "jpg", [] { return renderRoomHalf (7, false); } } };
const Registration b0 { { "quillet_room_b_0", 1100, 1260, 1, "jpg", [] { return renderRoomHalf (0, true); } } };
const Registration b1 { { "quillet_room_b_1", 1100, 1260, 1, "jpg", [] { return renderRoomHalf (1, true); } } };
const Registration b2 { { "quillet_room_b_2", 1100, 1260, 1, "jpg", [] { return renderRoomHalf (2, true); } } };
const Registration b3 { { "quillet_room_b_3", 1100, 1260, 1, "jpg", [] { return renderRoomHalf (3, true); } } };
const Registration b4 { { "quillet_room_b_4", 1100, 1260, 1, "jpg", [] { return renderRoomHalf (4, true); } } };
const Registration b5 { { "quillet_room_b_5", 1100, 1260, 1, "jpg", [] { return renderRoomHalf (5, true); } } };
const Registration b6 { { "quillet_room_b_6", 1100, 1260, 1, "jpg", [] { return renderRoomHalf (6, true); } } };
const Registration b7 { { "quillet_room_b_7", 1100, 1260, 1, "jpg", [] { return renderRoomHalf (7, true); } } };
const Registration update { { "quillet_update_room", 1108, 868, 1, "jpg", [] { return renderUpdateRoom(); } } };
}
}
