// Larger pictures of the cabinet panel: the equaliser and effect section plates, the
// expanded equaliser, the cabinet header strip, the details backdrop, the user-impulse
// room and picture, and the browser's filter plate.

#include "art/ArtKit.h"
#include "art/ArtRegistry.h"

#include <cmath>
#include <utility>

namespace kestrin::art
{
namespace
{
// Paints the larger panel pictures procedurally, with no image files read here. Each Registration
// at the end ties a picture name and size to a lambda, and calling the lambda runs one render
// function that creates an image, paints it back to front and returns it. The equaliser and filter
// pictures start from drawPlate, and the two equaliser pictures add caption, knobWell and engraved
// text at fixed pixel positions. Nothing is kept between calls except these colour constants. They
// stand above the registrations, so they are initialised first within this file.
const juce::Colour plateColour { 0xff2a2c30 };
// Also the base colour of both equaliser images, so whatever the plates leave uncovered already
// reads as groove.
const juce::Colour grooveColour { 0xff111214 };
const juce::Colour captionColour { 0xffc9c4b8 };
const juce::Colour accent { 0xffffa020 };

/** An anodised plate with a lit edge and four screws, drawn into the image. */
void drawPlate (juce::Image& image, juce::Rectangle<int> area, juce::Colour base, uint32_t seed, bool screws = true)
{
    // The metal is made in an image of its own at the plate's size, then copied to the plate's
    // position. That way fillAnodised can work on whole image bounds starting at 0, 0 wherever the
    // plate lies.
    auto metal = makeOpaqueImage (area.getWidth(), area.getHeight(), base);
    fillAnodised (metal, metal.getBounds(), base, seed);
    juce::Graphics g (image);
    g.drawImageAt (metal, area.getX(), area.getY());
    const auto r = area.toFloat();
    // Faint white at the top edge fading to black at the bottom makes the plate look lit from
    // above. It has to follow the metal copy, which would otherwise cover it.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.07f), r.getTopLeft(),
                                             juce::Colours::black.withAlpha (0.22f), r.getBottomLeft(), false));
    g.fillRect (r);
    drawBevel (g, r.reduced (0.5f), 3.0f, 2.0f);
    // The screws sit 7 pixels in from each corner. Their slot angle comes from the seed, so all
    // four on a plate match while neighbouring plates differ: seed 1901 leaves 4 after division by
    // 7 and gives 1.6, seed 1902 gives 2.0.
    if (screws)
        for (auto p : { r.getTopLeft() + juce::Point<float> (7, 7), r.getTopRight() + juce::Point<float> (-7, 7),
                        r.getBottomLeft() + juce::Point<float> (7, -7), r.getBottomRight() + juce::Point<float> (-7, -7) })
            drawScrew (g, p, 3.0f, (float) (seed % 7) * 0.4f);
}

// Centres the text on cx, with y as the top of the text box. The height argument sets only the
// font size; the box stays 14 pixels high, so a much larger font needs a taller box here.
void caption (juce::Graphics& g, const juce::String& text, float cx, float y, float width, float height = 11.0f)
{
    drawEngravedText (g, text, { cx - width * 0.5f, y, width, 14.0f }, latoFont (Cut::heavy, height), captionColour);
}

/** A knob well: a soft dark ring where a small knob (68 x 104 box, knob in the top 68) sits. */
void knobWell (juce::Graphics& g, float x, float y, const juce::String& text)
{
    // The 68-pixel square that holds the knob starts at x, y, so its middle is 34 pixels in on
    // both axes.
    const auto centre = juce::Point<float> (x + 34.0f, y + 34.0f);
    // The radial gradient reaches full transparency at 33 pixels, the radius of the ellipse filled
    // with it, so the well fades out without a visible rim.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.55f), centre,
                                             juce::Colours::transparentBlack, centre + juce::Point<float> (33.0f, 0.0f), true));
    g.fillEllipse (juce::Rectangle<float> (66.0f, 66.0f).withCentre (centre));
    // scale ticks round the knob
    g.setColour (captionColour.withAlpha (0.55f));
    for (int t = 0; t <= 10; ++t)
    {
        // Angles run clockwise from twelve o'clock. Eleven ticks cover 270 degrees in steps of 27:
        // t = 0 is at -135 degrees, t = 5 points straight up and t = 10 is at +135. The first,
        // middle and last ticks are longer and thicker.
        const auto angle = juce::MathConstants<float>::pi * (-0.75f + 1.5f * (float) t / 10.0f);
        const auto inner = centre.getPointOnCircumference (27.0f, angle), outer = centre.getPointOnCircumference (t % 5 == 0 ? 32.0f : 30.0f, angle);
        g.drawLine ({ inner, outer }, t % 5 == 0 ? 1.4f : 0.9f);
    }
    // The caption starts 5 pixels below the 68-pixel knob square. With its 14-pixel box it ends at
    // y + 87, which leaves 11 pixels before the next knob in a column with a 98-pixel step.
    caption (g, text, centre.x, y + 73.0f, 90.0f, 10.5f);
}

// Fills a vertical gap between plates. The gradient runs across the width from black to a lighter
// grey, and the inset leaves one pixel of the plain groove colour on either side.
void groove (juce::Graphics& g, juce::Rectangle<float> r)
{
    g.setColour (grooveColour);
    g.fillRect (r);
    g.setGradientFill (juce::ColourGradient (juce::Colours::black, r.getX(), 0.0f, juce::Colour (0xff1c1d20), r.getRight(), 0.0f, false));
    g.fillRect (r.reduced (1.0f, 0.0f));
}

/** The collapsed equaliser column (mode labels per mode) with the exciter, compressor and
    reverb plates beside it: 491 x 681, origin at the panel's (1227, 84). */
juce::Image renderEffectsBackground (int mode)
{
    // Indexed by mode, then by band from top to bottom. The mode is not range checked, so it must
    // be 0, 1 or 2, as the registrations pass it; the same number picks the lit entry in the mode
    // captions.
    static const char* const bands[3][6] = { { "LOW CUT", "BASS", "LOW MID", "MID", "HIGH MID", "TREBLE" },
                                             { "LOW CUT", "SUB", "BASS", "LOW MID", "HIGH MID", "TREBLE" },
                                             { "BAND 1", "BAND 2", "BAND 3", "BAND 4", "BAND 5", "BAND 6" } };
    auto image = makeOpaqueImage (491, 681, grooveColour);
    // The plates must be painted before anything else, because each one covers its whole area.
    // They use the same seeds in every mode, so switching mode leaves the metal alone.
    drawPlate (image, { 0, 0, 94, 681 }, plateColour, 1901);
    drawPlate (image, { 105, 0, 95, 681 }, plateColour, 1902);
    drawPlate (image, { 211, 0, 125, 681 }, plateColour, 1903);
    drawPlate (image, { 346, 0, 145, 681 }, plateColour, 1904);
    juce::Graphics g (image);
    // The grooves fill the gaps between plates exactly: 94 to 105, 200 to 211 and 336 to 346. The
    // last gap is 10 pixels wide instead of 11, hence the test on x; comparing floats is exact
    // here because both sides are the same literal.
    for (float x : { 94.0f, 200.0f, 336.0f })
        groove (g, { x, 0.0f, x == 336.0f ? 10.0f : 11.0f, 681.0f });

    // equaliser: mode captions over the three-way switch, band captions under each knob
    static const char* const modes[] = { "GTR", "BASS", "PARA" };
    // Three cells of 28 pixels side by side from x = 6 to x = 90, ending at y = 94 where the first
    // knob begins. Only the caption of the current mode gets the accent colour.
    for (int m = 0; m < 3; ++m)
    {
        const auto lit = m == mode;
        drawEngravedText (g, modes[m], { 6.0f + 28.0f * (float) m, 82.0f, 28.0f, 12.0f }, latoFont (Cut::heavy, 9.0f),
                          lit ? accent : captionColour.withAlpha (0.7f));
    }
    for (int i = 0; i < 6; ++i)
        knobWell (g, 13.0f, 94.0f + 98.0f * (float) i, bands[mode][i]);

    caption (g, "EXCITER", 152.0f, 40.0f, 90.0f, 12.0f);
    knobWell (g, 117.0f, 94.0f, "LOW");
    knobWell (g, 117.0f, 192.0f, "HIGH");

    caption (g, "COMPRESSOR", 273.0f, 40.0f, 120.0f, 12.0f);
    static const char* const comp[] = { "THRESHOLD", "RATIO", "ATTACK", "RELEASE", "MAKE-UP" };
    // These rows use the same start and 98-pixel step as the equaliser knobs, so the columns line
    // up. The wells end at x = 289, just short of the meter at 292.
    for (int k = 0; k < 5; ++k)
        knobWell (g, 222.0f, 94.0f + 98.0f * (float) k, comp[k]);
    const auto meter = juce::Rectangle<float> (292.0f, 95.0f, 32.0f, 214.0f);
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.fillRoundedRectangle (meter, 3.0f);
    drawBevel (g, meter, 3.0f, 1.5f, 1.0f, false);
    caption (g, "GR", meter.getCentreX(), meter.getBottom() + 3.0f, 30.0f, 10.0f);

    caption (g, "REVERB", 418.0f, 40.0f, 120.0f, 12.0f);
    // Only a bevelled frame is drawn for this box; the plate shows through inside it. It takes the
    // place of the first knob row, so the reverb knobs begin in the second row at y = 192.
    const auto box = juce::Rectangle<float> (351.0f, 94.0f, 137.0f, 26.0f);
    drawBevel (g, box, 3.0f, 1.5f, 1.0f, false);
    caption (g, "ROOM", 418.0f, 124.0f, 60.0f, 10.0f);
    static const char* const reverb[] = { "DRY / WET", "DELAY", "FEEDBACK", "LOW PASS" };
    for (int k = 0; k < 4; ++k)
        knobWell (g, 386.0f, 192.0f + 98.0f * (float) k, reverb[k]);

    // Grain goes on last so that it covers plates, wells and text alike. Its seed does change with
    // the mode, from 1910 to 1912.
    addGrain (image, image.getBounds(), 0.01f, (uint32_t) (1910 + mode));
    return image;
}

/** The expanded parametric equaliser over the whole area: gain, Q, frequency and band
    switch columns in six band rows. */
juce::Image renderExpandedEqualiser()
{
    auto image = makeOpaqueImage (491, 681, grooveColour);
    drawPlate (image, image.getBounds(), plateColour, 1920);
    juce::Graphics g (image);
    caption (g, "PARAMETRIC EQUALISER", 300.0f, 14.0f, 260.0f, 13.0f);
    // Tops of the band boxes, with uneven steps of 98, 98, 99, 100 and 98. The knobs below keep an
    // even step of 98, so they start 17 pixels under these values in the first three rows and 14
    // in the last two. Moving a row means changing both.
    static const int rowY[] = { 77, 175, 273, 372, 472, 570 };
    for (int i = 0; i < 6; ++i)
    {
        const auto row = juce::Rectangle<float> (8.0f, (float) rowY[i] + 2.0f, 475.0f, 90.0f);
        g.setColour (juce::Colours::black.withAlpha (0.18f));
        g.fillRoundedRectangle (row, 6.0f);
        drawBevel (g, row, 6.0f, 1.0f, 0.6f, false);
        drawEngravedText (g, juce::String (i + 1), { 96.0f, (float) rowY[i] + 36.0f, 30.0f, 20.0f }, latoFont (Cut::black, 18.0f),
                          accent.withAlpha (0.85f));
        knobWell (g, 13.0f, 94.0f + 98.0f * (float) i, "GAIN");
        // Only the four middle bands have a Q knob. Counting from 192 with i - 1 gives the same
        // height as the other knobs in the row: for i = 2 both formulas give 290. The first and
        // last bands get a shape caption in this column instead.
        if (i >= 1 && i <= 4)
            knobWell (g, 163.0f, 192.0f + 98.0f * (float) (i - 1), "Q");
        knobWell (g, 312.0f, 94.0f + 98.0f * (float) i, "FREQ");
        caption (g, "ON", 437.0f, 98.0f * (float) i + 153.0f, 40.0f, 9.5f);
    }
    caption (g, "LOW SHAPE", 198.0f, 111.0f, 90.0f, 9.5f);
    caption (g, "HIGH SHAPE", 198.0f, 651.0f, 90.0f, 9.5f);
    addGrain (image, image.getBounds(), 0.01f, 1921);
    return image;
}

/** The strip behind the cabinet name, 524 x 108 (shown squeezed to 76 high). */
juce::Image renderHeader()
{
    auto image = makeImage (524, 108);
    juce::Graphics g (image);
    // Both gradient colours are translucent, so the strip needs an image with alpha and lets what
    // lies behind it show through.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xf01a1b1e), 0.0f, 0.0f, juce::Colour (0xc0101113), 0.0f, 108.0f, false));
    g.fillRect (0, 0, 524, 108);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.12f), 0.0f, 0.0f,
                                             juce::Colours::transparentWhite, 0.0f, 40.0f, false));
    g.fillRect (0, 0, 524, 40);
    g.setColour (accent.withAlpha (0.9f));
    g.fillRect (0, 104, 524, 2);
    // The glow needs a path, so the accent line is repeated as one with the same rectangle.
    // Squeezed from 108 to 76 pixels high, the 2-pixel line is shown about 1.4 pixels thick.
    juce::Path line;
    line.addRectangle (0.0f, 104.0f, 524.0f, 2.0f);
    drawGlow (g, line, accent, 3, 0.5f);
    return image;
}

/** The backdrop of the cabinet details: a dark studio wall lit from above, a text panel
    on the left and a lit floor on the right: 524 x 405. */
juce::Image renderDetailsBackground()
{
    auto image = makeOpaqueImage (524, 405, juce::Colour (0xff16171a));
    fillVinyl (image, image.getBounds(), juce::Colour (0xff1e1f22), 1930);
    juce::Graphics g (image);
    // A warm radial light centred at 390, 30. It fades to nothing 300 pixels away, so filling the
    // whole image leaves the far corners unchanged.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x50ffe0b0), 390.0f, 30.0f, juce::Colours::transparentBlack, 390.0f, 330.0f, true));
    g.fillRect (image.getBounds());
    // The floor covers the light beneath it and starts at x = 210, 6 pixels to the right of the
    // text panel, which ends at 204.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a2622), 0.0f, 330.0f, juce::Colour (0xff0e0e10), 0.0f, 405.0f, false));
    g.fillRect (210, 330, 314, 75);
    const auto panel = juce::Rectangle<float> (6.0f, 72.0f, 198.0f, 328.0f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillRoundedRectangle (panel, 6.0f);
    drawBevel (g, panel, 6.0f, 1.5f, 1.0f, false);
    addGrain (image, image.getBounds(), 0.015f, 1931);
    return image;
}

/** The room shown for a user impulse, 522 x 408: a dark control-room wall with a measuring
    screen whose grid the panel draws the impulse on (zero line 194 pixels down). */
juce::Image renderUserRoom()
{
    auto image = makeOpaqueImage (522, 408, juce::Colour (0xff141518));
    fillAnodised (image, image.getBounds(), juce::Colour (0xff1d1f23), 1940);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x30a0c0ff), 261.0f, 40.0f, juce::Colours::transparentBlack, 261.0f, 400.0f, true));
    g.fillRect (image.getBounds());

    const auto screen = juce::Rectangle<float> (28.0f, 50.0f, 422.0f + 44.0f, 300.0f);
    drawBevel (g, screen.expanded (4.0f), 8.0f, 3.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0c1410), screen.getCentre(), juce::Colour (0xff050807), screen.getTopLeft(), true));
    g.fillRoundedRectangle (screen, 6.0f);
    g.setColour (juce::Colour (0xff2a4a3a).withAlpha (0.7f));
    // Twelve vertical lines, from x = 40 to x = 480 in steps of 40.
    for (float x = screen.getX() + 12.0f; x < screen.getRight(); x += 40.0f)
        g.drawVerticalLine ((int) x, screen.getY() + 4.0f, screen.getBottom() - 4.0f);
    // Counting from 194 in steps of 30 puts one grid line exactly on the zero line: 74, 104, 134,
    // 164, 194 and on to 314. Changing the start or the step must keep 194 in the series.
    for (float y = 194.0f - 120.0f; y <= 194.0f + 140.0f; y += 30.0f)
        if (y > screen.getY() && y < screen.getBottom())
            g.drawHorizontalLine ((int) y, screen.getX() + 4.0f, screen.getRight() - 4.0f);
    // Repaints the zero line in a brighter green over the grid line already there. Its height has
    // to stay equal to the zero line the panel uses for the impulse.
    g.setColour (juce::Colour (0xff3a6a50));
    g.drawHorizontalLine (194, screen.getX() + 4.0f, screen.getRight() - 4.0f);
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    g.fillRoundedRectangle (screen.withHeight (60.0f).reduced (6.0f, 4.0f), 6.0f);
    drawEngravedText (g, "IMPULSE RESPONSE", { 40.0f, 16.0f, 300.0f, 24.0f }, latoFont (Cut::heavy, 15.0f), captionColour, juce::Justification::centredLeft);
    addGrain (image, image.getBounds(), 0.015f, 1941);
    return image;
}

/** The browser picture of a user impulse file, 142 x 124: a waveform on a dark card. */
juce::Image renderUserImpulsePicture()
{
    auto image = makeImage (142, 124);
    juce::Graphics g (image);
    // The card keeps 10 pixels clear on every side, which leaves room for the soft shadow.
    const auto card = juce::Rectangle<float> (10.0f, 10.0f, 122.0f, 104.0f);
    juce::Path outline;
    outline.addRoundedRectangle (card, 10.0f);
    drawSoftShadow (g, outline, 4, { 0, 3 }, 0.7f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a3550), card.getTopLeft(), juce::Colour (0xff17151f), card.getBottomRight(), false));
    g.fillPath (outline);
    drawBevel (g, card, 10.0f, 1.5f);
    juce::Path wave;
    for (int k = 0; k <= 100; ++k)
    {
        const auto x = 20.0f + (float) k;
        const auto t = (float) k / 100.0f;
        // A decaying sine around y = 58. The last factor ramps the first three points up from zero
        // so the burst starts smoothly. At k = 3 the decay is 0.84 and the sine 0.97, giving y of
        // about 30; by k = 100 the swing is under 0.1 pixel. The deepest trough stays near 79,
        // above the caption at 88.
        const auto y = 58.0f - 34.0f * std::exp (-6.0f * t) * std::sin (t * 60.0f) * (k < 3 ? (float) k / 3.0f : 1.0f);
        // The first point must open the sub-path; a path that began with lineTo would start from
        // 0, 0.
        k == 0 ? wave.startNewSubPath (x, y) : wave.lineTo (x, y);
    }
    drawGlow (g, wave, juce::Colour (0xff8766b8), 4, 0.8f);
    g.setColour (juce::Colour (0xffc8b0f0));
    g.strokePath (wave, juce::PathStrokeType (1.8f));
    drawEngravedText (g, "USER IR", { 10.0f, 88.0f, 122.0f, 18.0f }, latoFont (Cut::heavy, 13.0f), captionColour);
    return image;
}

/** The filter plate of the browser, 175 x 105: a light caption strip over a dark field. */
juce::Image renderFilterSeparator()
{
    auto image = makeImage (175, 105);
    drawPlate (image, { 0, 0, 175, 105 }, juce::Colour (0xff26282c), 1950, false);
    juce::Graphics g (image);
    // the caption strip: a darker recess with an amber rule under it
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff111214), 0.0f, 0.0f, juce::Colour (0xff1c1d21), 0.0f, 24.0f, false));
    g.fillRoundedRectangle (2.0f, 2.0f, 171.0f, 22.0f, 2.0f);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawHorizontalLine (2, 3.0f, 172.0f);
    g.setColour (accent.withAlpha (0.85f));
    g.fillRect (4.0f, 24.0f, 167.0f, 1.5f);
    g.setColour (accent.withAlpha (0.18f));
    g.fillRect (4.0f, 25.5f, 167.0f, 2.0f);
    // column groove, caption strip to the bottom
    for (auto [top, bottom] : { std::pair { 6.0f, 20.0f }, std::pair { 31.0f, 99.0f } })
    {
        // A dark line with a faint light one beside it reads as an engraved groove. It is drawn in
        // two pieces, 6 to 20 and 31 to 99, so that it does not cross the amber rule between them.
        g.setColour (juce::Colours::black.withAlpha (0.7f));
        g.drawVerticalLine (82, top, bottom);
        g.setColour (juce::Colours::white.withAlpha (0.1f));
        g.drawVerticalLine (83, top, bottom);
    }
    return image;
}

// The size given here repeats the one in the render function, so change both together. The three
// modes differ only in the number passed on.
const Registration eqGuitar { { "panel_eq_guitar", 491, 681, 1, "png", [] { return renderEffectsBackground (0); } } };
const Registration eqBass { { "panel_eq_bass", 491, 681, 1, "png", [] { return renderEffectsBackground (1); } } };
const Registration eqParametric { { "panel_eq_parametric", 491, 681, 1, "png", [] { return renderEffectsBackground (2); } } };
const Registration eqExpanded { { "panel_eq_expanded", 491, 681, 1, "png", [] { return renderExpandedEqualiser(); } } };
const Registration header { { "panel_header", 524, 108, 1, "png", [] { return renderHeader(); } } };
// The details backdrop and the user room are the two pictures stored as jpg, a format without
// transparency; both are painted on opaque images.
const Registration details { { "panel_details_background", 524, 405, 1, "jpg", [] { return renderDetailsBackground(); } } };
const Registration userRoom { { "panel_room_user", 522, 408, 1, "jpg", [] { return renderUserRoom(); } } };
const Registration userPicture { { "panel_user_impulse", 142, 124, 1, "png", [] { return renderUserImpulsePicture(); } } };
const Registration separator { { "panel_filter_separator", 175, 105, 1, "png", [] { return renderFilterSeparator(); } } };
}
}
