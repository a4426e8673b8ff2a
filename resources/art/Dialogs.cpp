// Pictures of the dialog windows: the header with the maker's wordmark and the four link
// glyphs, the light body, the footer, the list icon, and the update panel with its buttons.

#include "art/ArtKit.h"
#include "art/ArtRegistry.h"

namespace kestrin::art
{
namespace
{
// The dialogs' shared palette: the two violets form the accent lines, emblem and caps, graphite is
// the ground of the dark plates, and ink colours the glyphs and small lettering. The colours stand
// above the registrations at the end because objects at namespace scope in one source are
// initialised from top to bottom, so they are ready before any renderer is registered.
const juce::Colour violet { 0xff411385 };
const juce::Colour violetLight { 0xff7b4fd0 };
const juce::Colour graphite { 0xff1d1e22 };
const juce::Colour ink { 0xffeceaf2 };

/** Dark brushed graphite with a fine violet line along one edge. */
juce::Image renderStrip (int width, int height, bool lineAtBottom, uint32_t seed)
{
    // The layers build upwards: metal, vertical shading, violet line, then grain over all of them.
    // One seed drives both textures, the metal taking seed and the grain seed + 1, so the same
    // arguments ask for the same strip again.
    auto image = makeOpaqueImage (width, height, graphite);
    fillBrushedMetal (image, image.getBounds(), graphite, seed);
    juce::Graphics g (image);
    const auto area = image.getBounds().toFloat();
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.07f), 0.0f, 0.0f,
                                             juce::Colours::black.withAlpha (0.30f), 0.0f, area.getBottom(), false));
    g.fillRect (area);

    // The line is 3 pixels thick. The header, 95 high, gets it at y = 92, so it ends flush with
    // the bottom edge; the footer gets it at y = 0.
    const auto lineY = lineAtBottom ? area.getBottom() - 3.0f : 0.0f;
    // The gradient is radial, centred on the left end with a radius of half the width. For 610
    // pixels the line is clear at x = 0, about half strength near 152 and full from 305 on,
    // because beyond the radius the last colour holds.
    g.setGradientFill (juce::ColourGradient (violet.withAlpha (0.0f), 0.0f, lineY, violetLight, area.getCentreX(), lineY, true));
    g.fillRect (juce::Rectangle<float> (0.0f, lineY, area.getWidth(), 3.0f));
    // A faint hairline catches the light on the header's top row. For the footer the alpha is 0,
    // so the same call leaves the violet line in that row untouched.
    g.setColour (juce::Colours::white.withAlpha (lineAtBottom ? 0.10f : 0.0f));
    g.drawHorizontalLine (0, 0.0f, area.getWidth());
    addGrain (image, image.getBounds(), 0.015f, seed + 1);
    return image;
}

/** The body: pale satin aluminium, lit from the top left, a soft vignette at the edges. */
juce::Image renderBody()
{
    // The base colour goes into both the opaque ground and the anodised texture, so change it here
    // only. The picture is registered as jpg, a format without alpha, so it must not rely on clear
    // pixels.
    const juce::Colour base { 0xffe4e3e8 };
    auto image = makeOpaqueImage (1000, 1000, base);
    fillAnodised (image, image.getBounds(), base, 0x5eedu);
    juce::Graphics g (image);
    // Diagonal light from 35% white at the top left corner to 10% black at the bottom right.
    // fillAll without a colour paints with the current fill, here the gradient.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.35f), 0.0f, 0.0f,
                                             juce::Colours::black.withAlpha (0.10f), 1000.0f, 1000.0f, false));
    g.fillAll();
    // The vignette is centred a little above the middle, at (500, 400), and its radius reaches the
    // top corners: the root of 500² + 400² is about 640. The bottom corners lie about 781 away,
    // past the radius, and keep the same 12% black.
    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, 500.0f, 400.0f,
                                             juce::Colours::black.withAlpha (0.12f), 0.0f, 0.0f, true));
    g.fillAll();
    return image;
}

/** The maker's emblem: a violet disc with three light strata, as a polished marble sphere. */
void drawEmblem (juce::Graphics& g, juce::Rectangle<float> disc)
{
    // One outline serves the shadow, the body fill, the clip and the final rim, so these four
    // always agree. The proportions come from disc, but the vein bends and line widths are fixed
    // pixels and do not scale with it.
    juce::Path outline;
    outline.addEllipse (disc);
    drawSoftShadow (g, outline, 4, { 1, 2 }, 0.7f);
    // The light centre sits at 30% and 25% of the disc, and the radius runs to the corner of its
    // bounding box. That corner lies outside the circle, so the darkest violet is approached at
    // the lower right but not quite reached.
    g.setGradientFill (juce::ColourGradient (violetLight, disc.getX() + disc.getWidth() * 0.3f, disc.getY() + disc.getHeight() * 0.25f,
                                             violet.darker (0.6f), disc.getRight(), disc.getBottom(), true));
    g.fillPath (outline);

    // The veins start and end 2 pixels outside the disc, and the clip trims them to its edge. The
    // matching restoreState is essential: without it the rim would lose its outer half and the
    // logo's lettering, drawn later with the same context, would be clipped away.
    g.saveState();
    g.reduceClipRegion (outline);
    for (int i = 0; i < 3; ++i)
    {
        juce::Path vein;
        // The veins lie at 32%, 50% and 68% of the height. For the logo's disc, with top 12 and
        // height 56, that gives y of about 29.9, 40 and 50.1. Going down they also grow fainter
        // (0.55, 0.43, 0.31) and thinner (2.2, 1.7, 1.2).
        const auto y = disc.getY() + disc.getHeight() * (0.32f + 0.18f * (float) i);
        vein.startNewSubPath (disc.getX() - 2.0f, y + 6.0f);
        vein.cubicTo (disc.getX() + disc.getWidth() * 0.35f, y - 8.0f, disc.getX() + disc.getWidth() * 0.65f, y + 10.0f,
                      disc.getRight() + 2.0f, y - 4.0f);
        g.setColour (juce::Colours::white.withAlpha (0.55f - 0.12f * (float) i));
        g.strokePath (vein, juce::PathStrokeType (2.2f - 0.5f * (float) i));
    }
    // The gloss fades out over 30% of the disc's height, from its centre at 20% down to the middle
    // line. transparentWhite rather than transparentBlack keeps the fading edge from turning grey.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.55f), disc.getX() + disc.getWidth() * 0.32f,
                                             disc.getY() + disc.getHeight() * 0.2f, juce::Colours::transparentWhite,
                                             disc.getX() + disc.getWidth() * 0.32f, disc.getCentreY(), true));
    g.fillEllipse (disc.reduced (disc.getWidth() * 0.12f));
    g.restoreState();
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.strokePath (outline, juce::PathStrokeType (1.0f));
}

/** The wordmark "Marbelle Audio Engineering", 300 x 80, on transparent ground. */
juce::Image renderLogo()
{
    auto image = makeImage (300, 80);
    juce::Graphics g (image);
    drawEmblem (g, { 6.0f, 12.0f, 56.0f, 56.0f });

    // The extra kerning is a factor of the font height, so the letter spacing grows with the size.
    const auto name = latoFont (Cut::black, 38.0f).withExtraKerningFactor (0.02f);
    const auto words = juce::Rectangle<float> (74.0f, 10.0f, 222.0f, 42.0f);
    juce::Path shadowText;
    // The name is turned into a path instead of being drawn as text, because the soft shadow needs
    // an outline and the gradient fill must cover exactly the same shape. The last argument allows
    // one line only.
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (name, "Marbelle", words.getX(), words.getY(), words.getWidth(), words.getHeight(),
                          juce::Justification::bottomLeft, 1);
    glyphs.createPath (shadowText);
    drawSoftShadow (g, shadowText, 2, { 1, 2 }, 0.8f);
    // The gradient runs from y = 18 to y = 52, the lower part of the box, since the text is
    // aligned to the bottom.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white, 0.0f, words.getY() + 8.0f, juce::Colour (0xffb9b4c6), 0.0f,
                                             words.getBottom(), false));
    g.fillPath (shadowText);

    g.setColour (violetLight.brighter (0.4f));
    g.fillRect (juce::Rectangle<float> (76.0f, 55.0f, 214.0f, 1.5f));
    g.setColour (ink.withAlpha (0.9f));
    g.setFont (latoFont (Cut::bold, 12.5f).withExtraKerningFactor (0.28f));
    g.drawText ("AUDIO ENGINEERING", juce::Rectangle<float> (76.0f, 58.0f, 222.0f, 16.0f), juce::Justification::centredLeft);
    return image;
}

/** A round link button of 32 x 32 holding a neutral glyph drawn by draw in a 32-unit box. */
juce::Image renderLinkButton (const std::function<void (juce::Graphics&, juce::Rectangle<float>)>& draw, uint32_t seed)
{
    // Shadow, metal, shading, bevel and glyph are laid down in that order. The seed is the only
    // thing besides the glyph that differs between the buttons.
    auto image = makeImage (32, 32);
    juce::Graphics g (image);
    const auto disc = juce::Rectangle<float> (1.5f, 1.0f, 29.0f, 29.0f);
    juce::Path outline;
    outline.addEllipse (disc);
    drawSoftShadow (g, outline, 2, { 0, 1 }, 0.7f);

    // The texture is applied to a whole rectangle, so it goes into a square tile of its own and
    // reaches the button through the round clip. Painting it straight into the picture would fill
    // the corners that must stay clear.
    auto metal = makeOpaqueImage (32, 32, juce::Colour (0xff34353b));
    fillAnodised (metal, metal.getBounds(), juce::Colour (0xff34353b), seed);
    g.saveState();
    g.reduceClipRegion (outline);
    g.drawImageAt (metal, 0, 0);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.16f), disc.getTopLeft(),
                                             juce::Colours::black.withAlpha (0.3f), disc.getBottomRight(), false));
    g.fillPath (outline);
    g.restoreState();
    // Half the width as corner radius turns the bevel's rounded rectangle into a circle. It
    // follows restoreState so that the clip does not cut into it.
    drawBevel (g, disc, disc.getWidth() / 2.0f, 1.2f);
    // The glyph functions rely on ink being the current colour already. Their box is the disc less
    // 8 on each side, which is 13 x 13 at (9.5, 9).
    g.setColour (ink);
    draw (g, disc.reduced (8.0f));
    return image;
}

/** A speech bubble with three dots: the community page. */
void drawBubbles (juce::Graphics& g, juce::Rectangle<float> box)
{
    // The bubble takes the upper 78% of the box and leaves the rest to the tail. The tail begins 1
    // pixel inside the bubble, so no seam shows between them, and ends 1 pixel below the box.
    const auto bubble = box.withHeight (box.getHeight() * 0.78f);
    juce::Path p;
    p.addRoundedRectangle (bubble, 4.0f);
    p.addTriangle (bubble.getX() + 3.0f, bubble.getBottom() - 1.0f, bubble.getX() + 9.0f, bubble.getBottom() - 1.0f,
                   bubble.getX() + 2.0f, box.getBottom() + 1.0f);
    g.fillPath (p);
    // This is the base colour of the button's metal, so the dots look like holes punched through
    // the bubble. Change both together.
    g.setColour (juce::Colour (0xff34353b));

    for (int i = 0; i < 3; ++i)
        g.fillEllipse (bubble.getX() + bubble.getWidth() * (0.25f + 0.25f * (float) i) - 1.4f, bubble.getCentreY() - 1.4f, 2.8f, 2.8f);
}

/** Short lines of text: the news page. */
void drawNewsLines (juce::Graphics& g, juce::Rectangle<float> box)
{
    for (int i = 0; i < 4; ++i)
    {
        // In a box 13 high the lines are 3.25 apart and 2.4 thick, which leaves a gap of 0.85.
        // Every second line is cut to 70% of the width, like ragged text.
        const auto y = box.getY() + 1.5f + (float) i * box.getHeight() / 4.0f;
        const auto w = box.getWidth() * (i % 2 == 0 ? 1.0f : 0.7f);
        g.fillRoundedRectangle (box.getX(), y, w, 2.4f, 1.2f);
    }
}

/** A sound wave of bars: the listening page. */
void drawWaveBars (juce::Graphics& g, juce::Rectangle<float> box)
{
    // Heights are fractions of the box. The divisor of step and the loop limit both assume six
    // entries, so adding a bar means changing all three.
    const float heights[] = { 0.35f, 0.7f, 1.0f, 0.55f, 0.85f, 0.4f };
    const auto step = box.getWidth() / 6.0f;

    for (int i = 0; i < 6; ++i)
    {
        const auto h = box.getHeight() * heights[i];
        // Each bar is centred on the middle line and grows both ways: in a box 13 high, 1.0 gives
        // 13 pixels and 0.35 gives 4.55. It is 1.2 narrower than its step, which makes the gap.
        g.fillRoundedRectangle (box.getX() + (float) i * step + 0.5f, box.getCentreY() - h / 2.0f, step - 1.2f, h, 1.0f);
    }
}

/** A play triangle in a rounded screen: the video page. */
void drawScreenPlay (juce::Graphics& g, juce::Rectangle<float> box)
{
    // A 13 x 13 box gives a screen of 15 x 10.4. The triangle is 8 high, so 1.2 remains above and
    // below it, of which the inner half of the 1.6 stroke takes 0.8.
    const auto screen = box.withSizeKeepingCentre (box.getWidth() + 2.0f, box.getHeight() * 0.8f);
    g.drawRoundedRectangle (screen, 3.0f, 1.6f);
    juce::Path triangle;
    const auto c = screen.getCentre();
    triangle.addTriangle (c.x - 3.0f, c.y - 4.0f, c.x - 3.0f, c.y + 4.0f, c.x + 4.5f, c.y);
    g.fillPath (triangle);
}

/** The 24 x 24 list icon: a small cabinet front with a download arrow. */
juce::Image renderIcon()
{
    auto image = makeImage (24, 24);
    juce::Graphics g (image);
    const auto box = juce::Rectangle<float> (2.0f, 2.0f, 20.0f, 20.0f);
    juce::Path outline;
    outline.addRoundedRectangle (box, 3.0f);
    g.setGradientFill (juce::ColourGradient (violetLight, box.getTopLeft(), violet.darker (0.4f), box.getBottomRight(), false));
    g.fillPath (outline);
    g.setColour (ink);
    juce::Path arrow;
    // The shaft ends at y = 13 and the head starts at 12, so the two overlap and fill as one
    // arrow. Shaft, head and the bar below are all centred on x = 12.
    arrow.addRectangle (10.5f, 5.0f, 3.0f, 8.0f);
    arrow.addTriangle (7.0f, 12.0f, 17.0f, 12.0f, 12.0f, 17.0f);
    g.fillPath (arrow);
    g.fillRect (6.0f, 18.0f, 12.0f, 1.6f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (outline, juce::PathStrokeType (0.8f));
    return image;
}

/** The update panel, 1108 x 868: a dark anodised plate with a bevelled inset window. */
juce::Image renderUpdateBackground()
{
    // The panel is opaque because it is saved as jpg. The drawing goes from the plate to the
    // sunken window, the accent line and the screws, and the grain comes last so that it covers
    // them all alike.
    auto image = makeOpaqueImage (1108, 868, graphite);
    fillBrushedMetal (image, image.getBounds(), juce::Colour (0xff24252a), 0x0b0bu);
    juce::Graphics g (image);
    const auto area = image.getBounds().toFloat();
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.06f), 0.0f, 0.0f,
                                             juce::Colours::black.withAlpha (0.35f), 0.0f, area.getBottom(), false));
    g.fillRect (area);
    drawBevel (g, area.reduced (6.0f), 18.0f, 3.0f);

    // The window spans x from 120 to 988, so it is centred on 554, the middle of the 1108 wide
    // panel. It ends at y = 680, which leaves the lower band free.
    const auto inset = juce::Rectangle<float> (120.0f, 40.0f, 868.0f, 640.0f);
    g.setColour (juce::Colour (0xff141518));
    g.fillRoundedRectangle (inset, 12.0f);
    drawBevel (g, inset, 12.0f, 2.5f, 1.0f, false);

    g.setGradientFill (juce::ColourGradient (violet.withAlpha (0.0f), 120.0f, 0.0f, violetLight, 554.0f, 0.0f, true));
    g.fillRect (juce::Rectangle<float> (120.0f, 742.0f, 868.0f, 3.0f));

    // The screws sit 28 pixels in from both edges: 1108 - 28 = 1080 and 868 - 28 = 840. Their last
    // argument is worked out from the position, 0.364 for the first and 2.8 for the one below it,
    // so they differ from each other yet come out the same on every run.
    for (auto corner : { juce::Point<float> (28.0f, 28.0f), juce::Point<float> (1080.0f, 28.0f),
                         juce::Point<float> (28.0f, 840.0f), juce::Point<float> (1080.0f, 840.0f) })
        drawScrew (g, corner, 9.0f, corner.x * 0.01f + corner.y * 0.003f);

    addGrain (image, image.getBounds(), 0.012f, 0x0b0cu);
    return image;
}

/** An update panel button, 112 x 26: a violet anodised cap; pressed sits lower and darker. */
juce::Image renderUpdateButton (bool pressed)
{
    auto image = makeImage (112, 26);
    juce::Graphics g (image);
    // Pressed, the cap moves down half a pixel, from 0.5 to 1.0. Its bottom is then at 25.5, still
    // inside the 26 rows, so both states fit one picture size and can be swapped in place.
    const auto cap = juce::Rectangle<float> (1.0f, pressed ? 1.0f : 0.5f, 110.0f, 24.5f);
    juce::Path outline;
    outline.addRoundedRectangle (cap, 6.0f);
    drawSoftShadow (g, outline, pressed ? 1 : 2, { 0, 1 }, 0.7f);

    const auto base = pressed ? violet.darker (0.35f) : violet;
    // As with the link buttons, the texture is made in a tile of its own and shown through the
    // cap's clip. Both states use the same seed, so only colour and light change between them.
    auto metal = makeOpaqueImage (112, 26, base);
    fillAnodised (metal, metal.getBounds(), base, 0x1a2bu);
    g.saveState();
    g.reduceClipRegion (outline);
    g.drawImageAt (metal, 0, 0);
    // Pressing weakens the light at the top from 22% to 5% while the shade at the bottom stays,
    // which flattens the cap.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (pressed ? 0.05f : 0.22f), cap.getTopLeft(),
                                             juce::Colours::black.withAlpha (0.25f), cap.getBottomLeft(), false));
    g.fillRect (cap);
    g.restoreState();
    drawBevel (g, cap, 6.0f, 1.2f, pressed ? 0.6f : 1.0f, ! pressed);
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.strokePath (outline, juce::PathStrokeType (0.8f));
    return image;
}

// Each entry gives a name, the picture's size, its frame count, the file format and a renderer.
// The lambda draws nothing until it is called. The size is stated here and again in the renderer
// or its arguments, so change both together.
const Registration icon { { "dialog_icon", 24, 24, 1, "png", [] { return renderIcon(); } } };
const Registration header { { "dialog_header", 610, 95, 1, "png", [] { return renderStrip (610, 95, true, 0x4ead); } } };
const Registration footer { { "dialog_footer", 610, 48, 1, "png", [] { return renderStrip (610, 48, false, 0xf007); } } };
const Registration body { { "dialog_body", 1000, 1000, 1, "jpg", [] { return renderBody(); } } };
const Registration logo { { "dialog_logo", 300, 80, 1, "png", [] { return renderLogo(); } } };
// The four link buttons share renderLinkButton and differ only in the glyph function and the seed.
const Registration linkCommunity { { "dialog_link_community", 32, 32, 1, "png", [] { return renderLinkButton (drawBubbles, 0x11u); } } };
const Registration linkNews { { "dialog_link_news", 32, 32, 1, "png", [] { return renderLinkButton (drawNewsLines, 0x12u); } } };
const Registration linkListen { { "dialog_link_listen", 32, 32, 1, "png", [] { return renderLinkButton (drawWaveBars, 0x13u); } } };
const Registration linkVideo { { "dialog_link_video", 32, 32, 1, "png", [] { return renderLinkButton (drawScreenPlay, 0x14u); } } };
const Registration updateBackground { { "update_background", 1108, 868, 1, "jpg", [] { return renderUpdateBackground(); } } };
const Registration updateButton { { "update_button", 112, 26, 1, "png", [] { return renderUpdateButton (false); } } };
const Registration updateButtonDown { { "update_button_down", 112, 26, 1, "png", [] { return renderUpdateButton (true); } } };
}
}
