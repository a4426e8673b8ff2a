/*
 * Paints push-button pictures and two kinds of panel plate from shapes, gradients and shared
 * helpers for metal, bevels, shadows and LEDs. The metal is made in a scratch image as large as
 * the whole picture and pasted through a rounded outline, with shading and bevel laid over it
 * afterwards. The button function returns a new image, while the plate functions paint into the
 * image they are given. No state is kept here between calls.
 */
#include "ViewButtons.h"

namespace kestrin::art::view
{
namespace
{
juce::Path rounded (juce::Rectangle<float> area, float corner)
{
    juce::Path p;
    p.addRoundedRectangle (area, corner);
    return p;
}

// The surface is drawn at the origin, so it must share the target's coordinates; callers make it
// as large as the whole picture. Restoring the state keeps the clip from cutting off what is drawn
// next.
void fillClipped (juce::Graphics& g, const juce::Path& outline, const juce::Image& surface)
{
    g.saveState();
    g.reduceClipRegion (outline);
    g.drawImageAt (surface, 0, 0);
    g.restoreState();
}
}

juce::Image renderButton (int width, int height, const ButtonStyle& style, bool lit, bool pressed)
{
    auto image = makeImage (width, height);
    juce::Graphics g (image);

    const auto drop = pressed ? 1.0f : 0.0f;
    // A 60 x 24 button gets a cap of 56 x 19.5 at (2, 1.5), which leaves 3 pixels below it for the
    // shadow. Pressing moves the cap down by one pixel and leaves 2.
    const auto cap = juce::Rectangle<float> (2.0f, 1.5f + drop, (float) width - 4.0f, (float) height - 4.5f);
    const auto outline = rounded (cap, style.corner);
    drawSoftShadow (g, outline, pressed ? 1 : 3, { 0, pressed ? 1 : 2 }, pressed ? 0.5f : 0.75f);

    auto metal = makeOpaqueImage (width, height, capMetal);
    fillAnodised (metal, metal.getBounds(), pressed ? capMetal.darker (0.3f) : capMetal, style.seed);
    fillClipped (g, outline, metal);

    g.saveState();
    g.reduceClipRegion (outline);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (pressed ? 0.02f : 0.10f), cap.getTopLeft(),
                                             juce::Colours::black.withAlpha (0.30f), cap.getBottomLeft(), false));
    g.fillRect (cap);
    g.restoreState();

    drawBevel (g, cap, style.corner, 1.2f, pressed ? 0.5f : 1.0f, ! pressed);
    g.setColour (juce::Colours::black.withAlpha (0.85f));
    g.strokePath (outline, juce::PathStrokeType (0.8f));

    auto textArea = cap.reduced (3.0f, 0.0f);

    if (style.led)
    {
        // The lens is half as wide as the cap is high, held between 6 and 14 pixels: a cap 19.5
        // high gives 9.75.
        const auto ledWidth = juce::jlimit (6.0f, 14.0f, cap.getHeight() * 0.5f);
        const auto lens = juce::Rectangle<float> (cap.getX() + 6.0f, cap.getCentreY() - 2.5f, ledWidth, 5.0f);
        drawBevel (g, lens.expanded (1.2f), 2.5f, 1.0f, 1.0f, false);
        drawLed (g, lens, 2.0f, style.lightColour, lit ? 1.0f : 0.0f, 4);
        // Moving the left edge keeps the right one in place, so the caption area shrinks instead
        // of sliding off the cap.
        textArea.setLeft (lens.getRight() + 2.0f);
    }

    // With an LED the lens carries the light colour and the caption only turns paler; without one
    // the caption itself has to show the lit state.
    const auto textColour = lit ? (style.led ? litText : style.lightColour.brighter (0.3f)) : dimText;

    // The glow needs the caption as a path, so the text is laid out here with the font and area
    // also used for the engraved caption. Change both together, or the halo no longer fits the
    // letters. It is drawn first so that the letters lie on top.
    if (lit && ! style.led)
    {
        juce::Path glyphs;
        juce::GlyphArrangement arrangement;
        arrangement.addFittedText (latoFont (Cut::heavy, style.fontHeight), style.caption, textArea.getX(), textArea.getY(),
                                   textArea.getWidth(), textArea.getHeight(), juce::Justification::centred, 1);
        arrangement.createPath (glyphs);
        drawGlow (g, glyphs, style.lightColour, 3, 0.8f);
    }

    drawEngravedText (g, style.caption, textArea, latoFont (Cut::heavy, style.fontHeight), textColour);
    return image;
}

void drawRecessedPlate (juce::Image& image, juce::Rectangle<int> area, float corner, juce::Colour base, uint32_t seed)
{
    auto surface = makeOpaqueImage (image.getWidth(), image.getHeight(), base);
    fillAnodised (surface, area, base, seed);

    juce::Graphics g (image);
    const auto bounds = area.toFloat();
    const auto outline = rounded (bounds, corner);
    fillClipped (g, outline, surface);

    g.saveState();
    g.reduceClipRegion (outline);
    // Both gradient points share the same x, so the shade runs straight down and fades out 14
    // pixels below the top edge, whatever the height of the plate.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.45f), bounds.getTopLeft(),
                                             juce::Colours::transparentBlack, bounds.getTopLeft().translated (0.0f, 14.0f), false));
    g.fillRect (bounds);
    g.restoreState();

    drawBevel (g, bounds, corner, 1.5f, 1.0f, false);
}

void drawRaisedPlate (juce::Image& image, juce::Rectangle<int> area, float corner, juce::Colour base, uint32_t seed)
{
    juce::Graphics g (image);
    const auto bounds = area.toFloat();
    const auto outline = rounded (bounds, corner);
    // The shadow goes down before the plate, which then covers all but the part that spreads past
    // the outline.
    drawSoftShadow (g, outline, 6, { 0, 4 }, 0.7f);

    auto surface = makeOpaqueImage (image.getWidth(), image.getHeight(), base);
    fillBrushedMetal (surface, area, base, seed);
    fillClipped (g, outline, surface);
    drawBevel (g, bounds, corner, 2.0f);
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.strokePath (outline, juce::PathStrokeType (1.0f));

    const auto inset = 9.0f;
    // Screws sit 9 pixels in from both edges. The last argument varies with x, so left and right
    // screws differ: on a plate from x = 0 to 200 it is 0.69 on the left and 2.51 on the right.
    for (auto corner2 : { bounds.getTopLeft() + juce::Point<float> (inset, inset),
                          bounds.getTopRight() + juce::Point<float> (-inset, inset),
                          bounds.getBottomLeft() + juce::Point<float> (inset, -inset),
                          bounds.getBottomRight() + juce::Point<float> (-inset, -inset) })
        drawScrew (g, corner2, 4.0f, 0.6f + corner2.x * 0.01f);
}
}
