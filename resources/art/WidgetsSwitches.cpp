// Switch pictures of the panels: the lit on/off push button of the effect sections, the
// three-position lever of the equaliser switches and the large captioned button.

#include "art/ArtKit.h"
#include "art/ArtRegistry.h"

namespace kestrin::art
{
namespace
{
const juce::Colour buttonMetal { 0xff2b2d31 };
const juce::Colour ledAmber { 0xffffa020 };
const juce::Colour slotColour { 0xff0c0d0f };

/** A rounded anodised cap with its lit edge; pressed caps sit lower, darker and with a
    shorter shadow. */
void drawCap (juce::Image& image, juce::Rectangle<float> cap, float corner, bool pressed, uint32_t seed)
{
    // This context ends with the function, so callers draw the cap first and then open their own
    // context to paint over it.
    juce::Graphics g (image);
    juce::Path outline;
    outline.addRoundedRectangle (cap, corner);
    // Pressing halves both the shadow's size (4 to 2) and its offset (2 to 1), which makes the cap
    // look closer to the panel.
    drawSoftShadow (g, outline, pressed ? 2 : 4, { 0, pressed ? 1 : 2 }, pressed ? 0.5f : 0.7f);

    // The metal covers the whole picture so that it can be drawn at the origin; the clip below
    // cuts it to the cap's shape.
    auto metal = makeOpaqueImage (image.getWidth(), image.getHeight(), buttonMetal);
    fillAnodised (metal, metal.getBounds(), pressed ? buttonMetal.darker (0.25f) : buttonMetal, seed);

    // One clip serves both the metal and the shading, because the rectangle filled below would
    // otherwise paint the square corners. It is lifted before the edge line, half of whose width
    // falls outside the outline.
    g.saveState();
    g.reduceClipRegion (outline);
    g.drawImageAt (metal, 0, 0);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (pressed ? 0.03f : 0.09f), cap.getTopLeft(),
                                             juce::Colours::black.withAlpha (0.25f), cap.getBottomLeft(), false));
    g.fillRect (cap);
    g.restoreState();

    drawBevel (g, cap, corner, 1.5f, pressed ? 0.6f : 1.0f, ! pressed);
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.strokePath (outline, juce::PathStrokeType (0.8f));
}

/** The effect sections' on/off button, 88 x 34: a cap with an LED window on its left. */
juce::Image renderOnOffButton (bool on, bool pressed)
{
    auto image = makeImage (88, 34);
    const auto drop = pressed ? 1.0f : 0.0f;
    // The cap ends at y = 29, or at 30 when pressed, so at least 4 of the 34 rows stay free below
    // it for the shadow.
    const auto cap = juce::Rectangle<float> (4.0f, 3.0f + drop, 80.0f, 26.0f);
    drawCap (image, cap, 5.0f, pressed, 0x0ff0u);

    juce::Graphics g (image);
    // The window runs from x = 13 to 33. Its place is taken from the cap, so it moves down with
    // the cap when pressed.
    const auto window = juce::Rectangle<float> (cap.getX() + 9.0f, cap.getCentreY() - 4.0f, 20.0f, 8.0f);
    drawBevel (g, window.expanded (1.5f), 3.0f, 1.2f, 1.0f, false);
    drawLed (g, window, 2.5f, ledAmber, on ? 1.0f : 0.0f, 5);

    // The text area starts at 33 + 4 = 37 and is 84 - 33 - 10 = 41 wide, so it ends at 78, 6
    // pixels before the cap's right edge.
    const auto text = juce::Rectangle<float> (window.getRight() + 4.0f, cap.getY(), cap.getRight() - window.getRight() - 10.0f,
                                              cap.getHeight());
    drawEngravedText (g, on ? "ON" : "OFF", text, latoFont (Cut::heavy, 12.0f),
                      on ? juce::Colour (0xffe9e4da) : juce::Colour (0xff8d8f94));
    return image;
}

/** The three-position lever switch, 58 x 36: a recessed slot with a bright lever at
    position 0 (left), 1 or 2. */
juce::Image renderThreeWaySwitch (int position)
{
    auto image = makeImage (58, 36);
    juce::Graphics g (image);

    const auto plate = juce::Rectangle<float> (1.0f, 4.0f, 56.0f, 28.0f);
    juce::Path plateOutline;
    plateOutline.addRoundedRectangle (plate, 6.0f);
    drawSoftShadow (g, plateOutline, 3, { 0, 2 }, 0.6f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a3c41), plate.getTopLeft(),
                                             juce::Colour (0xff1d1e21), plate.getBottomLeft(), false));
    g.fillPath (plateOutline);
    drawBevel (g, plate, 6.0f, 1.2f);

    // The slot's centre line is y = 18, the same as the plate's, and the lever is later centred on
    // it.
    const auto slot = juce::Rectangle<float> (8.0f, 15.0f, 42.0f, 6.0f);
    g.setColour (slotColour);
    g.fillRoundedRectangle (slot, 3.0f);
    drawBevel (g, slot.expanded (1.0f), 3.5f, 1.0f, 1.0f, false);

    // The marks are centred on x = 11, 29 and 47: the first lies 3 pixels inside the slot's left
    // end and the last 3 pixels inside its right end at 50.
    for (int mark = 0; mark < 3; ++mark)
    {
        const auto x = slot.getX() + 3.0f + (float) mark * 18.0f;
        g.setColour (mark == position ? juce::Colour (0xffffb347) : juce::Colour (0xff6c6e73));
        g.fillEllipse (x - 1.5f, 7.5f, 3.0f, 3.0f);
    }

    // This is the same formula as for the marks, so the two must change together. The position is
    // not limited here; callers must pass 0, 1 or 2.
    const auto leverX = slot.getX() + 3.0f + (float) position * 18.0f;
    // At position 0 the lever covers x = 5.5 to 16.5 and y = 8 to 28. It overhangs the slot by 2.5
    // pixels at either end position but stays within the plate, which spans 1 to 57.
    const auto lever = juce::Rectangle<float> (11.0f, 20.0f).withCentre ({ leverX, slot.getCentreY() });
    juce::Path leverOutline;
    leverOutline.addRoundedRectangle (lever, 3.0f);
    drawSoftShadow (g, leverOutline, 3, { 1, 2 }, 0.7f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe8eaee), lever.getTopLeft(),
                                             juce::Colour (0xff7d8087), lever.getBottomRight(), false));
    g.fillPath (leverOutline);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.strokePath (leverOutline, juce::PathStrokeType (0.8f));

    // Each ridge is a dark line with a light one directly below, which reads as a groove lit from
    // above. The dark lines fall on y = 14, 18 and 22, the light ones on 15, 19 and 23.
    for (int ridge = -1; ridge <= 1; ++ridge)
    {
        const auto y = lever.getCentreY() + (float) ridge * 4.0f;
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.drawHorizontalLine ((int) y, lever.getX() + 2.0f, lever.getRight() - 2.0f);
        g.setColour (juce::Colours::white.withAlpha (0.5f));
        g.drawHorizontalLine ((int) y + 1, lever.getX() + 2.0f, lever.getRight() - 2.0f);
    }

    return image;
}

/** The large button that carries a caption label, 360 x 84. */
juce::Image renderCaptionButton (bool pressed)
{
    // No text is drawn here: the picture holds only the cap and its glowing stripe. The cap spans
    // y = 5 to 75, and the stripe repeats its 1.5 pixel shift when pressed so that both move as
    // one.
    auto image = makeImage (360, 84);
    drawCap (image, juce::Rectangle<float> (6.0f, 5.0f + (pressed ? 1.5f : 0.0f), 348.0f, 70.0f), 10.0f, pressed, 0x0cb7u);

    juce::Graphics g (image);
    const auto stripe = juce::Rectangle<float> (24.0f, 66.0f + (pressed ? 1.5f : 0.0f), 312.0f, 3.0f);
    // The lambda builds the stripe's outline in place because the glow is drawn from a path. The
    // glow goes under the solid stripe, and both grow stronger when pressed.
    drawGlow (g, [&] { juce::Path p; p.addRoundedRectangle (stripe, 1.5f); return p; }(), ledAmber, 4, pressed ? 0.9f : 0.5f);
    g.setColour (ledAmber.withAlpha (pressed ? 1.0f : 0.7f));
    g.fillRoundedRectangle (stripe, 1.5f);
    return image;
}

// Each entry ties a picture name and size to a function that draws it. The size repeats the one
// given to makeImage in the renderer, so change both together. The objects are built during static
// initialisation, and nothing else here refers to them.
const Registration onOffOff { { "fx_onoff_off", 88, 34, 1, "png", [] { return renderOnOffButton (false, false); } } };
const Registration onOffOn { { "fx_onoff_on", 88, 34, 1, "png", [] { return renderOnOffButton (true, false); } } };
const Registration onOffOffDown { { "fx_onoff_off_down", 88, 34, 1, "png", [] { return renderOnOffButton (false, true); } } };
const Registration onOffOnDown { { "fx_onoff_on_down", 88, 34, 1, "png", [] { return renderOnOffButton (true, true); } } };

// The picture names count from 1 but the renderer counts from 0, so eq_switch_position1 shows the
// lever at position 0, on the left.
const Registration switchPosition1 { { "eq_switch_position1", 58, 36, 1, "png", [] { return renderThreeWaySwitch (0); } } };
const Registration switchPosition2 { { "eq_switch_position2", 58, 36, 1, "png", [] { return renderThreeWaySwitch (1); } } };
const Registration switchPosition3 { { "eq_switch_position3", 58, 36, 1, "png", [] { return renderThreeWaySwitch (2); } } };

const Registration captionButton { { "caption_button", 360, 84, 1, "png", [] { return renderCaptionButton (false); } } };
const Registration captionButtonDown { { "caption_button_down", 360, 84, 1, "png", [] { return renderCaptionButton (true); } } };
}
}
