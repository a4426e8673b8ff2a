// The Quillet rack's knobs and the lit module panels behind them.
#include "art/ArtKit.h"
#include "art/ArtRegistry.h"

#include <cmath>

namespace kestrin::art
{
namespace
{
// Draws the film strips and lit panels of the rack's knobs, with position 0 to 1 spread over one
// shared 270-degree sweep. Registrations at the end pair each picture's name and size with a
// lambda that renders it. A lit panel is built in two steps: modulePanel draws the still front
// once, then litPanelStrip copies it into each frame and adds the lamps for that frame's position.
// The knob centre is handed to both steps separately, so the two calls must agree or the lamps
// leave the scale. Angles count clockwise from straight up.
constexpr float startAngle = -2.35619449f;   // -135 degrees
constexpr float sweep = 4.71238898f;         // 270 degrees
// The 352 x 111 registrations below spell this size out again, with the height multiplied by the
// frame count, so both must change together.
constexpr int panelWidth = 352, panelHeight = 111;

juce::Image knobStrip (int width, int frameHeight, int frames, juce::Colour cap, uint32_t seed, float capRatio = 0.62f)
{
    KnobStyle style;
    style.cap = cap;
    style.capRatio = capRatio;
    // Taking the smaller side keeps the knob round in a cell that isn't square: the harmonics
    // knob's 88 x 89 cell gives 88, and the 4 percent margin on each side leaves about 81.
    const auto side = (float) juce::jmin (width, frameHeight);

    return renderFilmstrip (width, frameHeight, frames, [&] (juce::Graphics& g, juce::Rectangle<float> frame, float position)
    {
        const auto bounds = juce::Rectangle<float> (side, side).withCentre (frame.getCentre()).reduced (side * 0.04f);
        // Position 0 points to the lower left, 0.5 gives angle 0, straight up, and 1 the lower
        // right. The seed stays the same for the whole strip, so whatever is drawn from it doesn't
        // change from frame to frame.
        drawLitKnob (g, bounds, startAngle + sweep * position, style, seed);
    });
}

/** Where a module's texts go: the subtitle under the caption unless a control of the unit
    stands there, the scale's end labels beside the knob unless a second knob stands at its
    right; then they sit under the scale's ends. */
struct PanelTexts
{
    bool subtitle = true;
    bool labelsUnderEnds = false;
};

/** The anodised front of one rack module with its caption and the scale around a knob. */
juce::Image modulePanel (const juce::String& caption, const juce::String& low, const juce::String& high,
                         juce::Point<float> knobCentre, float knobRadius, juce::Colour base, uint32_t seed,
                         PanelTexts texts = {})
{
    auto image = makeImage (panelWidth, panelHeight);
    const juce::Rectangle<int> area (0, 0, panelWidth, panelHeight);
    fillAnodised (image, area, base, seed);
    juce::Graphics g (image);
    drawBevel (g, area.toFloat().reduced (1.0f), 3.0f, 2.0f);

    // Rack ears: the rails' screw slots at both ends.
    for (auto x : { 14.0f, (float) panelWidth - 14.0f })
        for (auto y : { 18.0f, (float) panelHeight - 18.0f })
            drawScrew (g, { x, y }, 5.5f, 0.4f + x * 0.01f + y * 0.02f);

    const auto text = juce::Colour (0xffe8e2d2);
    // The caption ends clear of the lit ring round the knob (radius + 15) and its lamps' glow.
    const auto captionWidth = knobCentre.x - knobRadius - 15.0f - 10.0f - 28.0f;
    // The 90 floor matters for a knob far to the left: the distance panel's centre at 84.5 would
    // leave only 31.5. The tone panel gets 186.5 - 40 - 53 = 93.5 and so keeps its own width.
    drawEngravedText (g, caption, { 28.0f, 30.0f, juce::jmax (90.0f, captionWidth), 24.0f }, latoFont (Cut::black, 16.0f),
                      text, juce::Justification::centredLeft);
    // The distance background passes an empty caption, which drops the subtitle too, whatever the
    // flag says.
    if (caption.isNotEmpty() && texts.subtitle)
        drawEngravedText (g, "QUILLET", { 28.0f, 56.0f, 90.0f, 14.0f }, latoFont (Cut::book, 10.0f),
                      juce::Colour (0xffa8a296), juce::Justification::centredLeft);

    // Eleven ticks stand 27 degrees apart; 0, 5 and 10 are longer and thicker to mark the ends and
    // the middle.
    for (int i = 0; i <= 10; ++i)
    {
        // Screen y grows downwards, hence the minus before the cosine: i = 5 gives angle 0 and the
        // direction (0, -1), which is up.
        const auto a = startAngle + sweep * (float) i / 10.0f;
        const auto dir = juce::Point<float> (std::sin (a), -std::cos (a));
        g.setColour (text.withAlpha (0.85f));
        g.drawLine ({ knobCentre + dir * (knobRadius + 3.0f), knobCentre + dir * (knobRadius + (i % 5 == 0 ? 10.0f : 7.0f)) },
                    i % 5 == 0 ? 2.0f : 1.2f);
    }

    const auto small = latoFont (Cut::bold, 10.0f);

    if (texts.labelsUnderEnds)
    {
        // Under the scale's ends, clear of the lit ring's end lamps (radius + 15).
        const auto end = (knobRadius + 15.0f) * 0.7071f;
        // For the compressor, end is 56 * 0.7071 = 39.6 and y is 55 + 39.6 + 3 = 97.6, so the
        // 12-high labels finish at 109.6, just inside the 111-high panel.
        const auto y = knobCentre.y + end + 3.0f;
        drawEngravedText (g, low, { knobCentre.x - end - 22.0f, y, 44.0f, 12.0f }, small, text);
        drawEngravedText (g, high, { knobCentre.x + end - 22.0f, y, 44.0f, 12.0f }, small, text);
        return image;
    }

    // Both labels keep 2 clear of the knob's edge. On the tone panel the low one spans 100.5 to
    // 144.5, and the knob begins at 146.5.
    drawEngravedText (g, low, { knobCentre.x - knobRadius - 46.0f, knobCentre.y + knobRadius - 6.0f, 44.0f, 12.0f }, small, text);
    drawEngravedText (g, high, { knobCentre.x + knobRadius + 2.0f, knobCentre.y + knobRadius - 6.0f, 44.0f, 12.0f }, small, text);
    return image;
}

/** The panel with a ring of LEDs round the knob that light up to the value. */
juce::Image litPanelStrip (const juce::Image& panel, int frames, juce::Point<float> knobCentre, float ringRadius,
                           juce::Colour led)
{
    return renderFilmstrip (panelWidth, panelHeight, frames, [&] (juce::Graphics& g, juce::Rectangle<float> frame, float position)
    {
        // Each frame needs its own full copy of the panel, since a frame is shown alone.
        g.drawImageAt (panel, (int) frame.getX(), (int) frame.getY());
        // The centre is given on the panel, so the frame's origin must be added, or all the rings
        // would pile up in the first frame.
        const auto centre = knobCentre + frame.getPosition();
        constexpr int dots = 15;

        for (int i = 0; i < dots; ++i)
        {
            // Dividing by dots - 1 puts the first and last lamps exactly on the scale's ends.
            const auto at = (float) i / (float) (dots - 1);
            const auto a = startAngle + sweep * at;
            const auto p = centre + juce::Point<float> (std::sin (a), -std::cos (a)) * ringRadius;
            // The first lamp is lit even at position 0. At 0.5 lamps 0 to 7 light, eight of them;
            // the 0.001 keeps rounding from darkening a lamp exactly at the position, and is far
            // below the 1/14 step between lamps.
            drawLed (g, juce::Rectangle<float> (6.0f, 6.0f).withCentre (p), 3.0f, led, at <= position + 0.001f ? 1.0f : 0.0f, 3);
        }
    });
}

juce::Point<float> centreOf (int x, int y, int w, int h)
{
    // Converting before halving keeps the half pixel of odd sizes: 142 and 89 give 186.5.
    return { (float) x + (float) w * 0.5f, (float) y + (float) h * 0.5f };
}

const auto tonePanel = [] { return modulePanel ("TONE", "DARK", "BRIGHT", centreOf (142, 20, 89, 89), 40.0f, juce::Colour (0xff2a2c31), 7101); };
const auto contourPanel = [] { return modulePanel ("CONTOUR", "FLAT", "SCOOP", centreOf (176, 6, 100, 100), 46.0f, juce::Colour (0xff2a2c31), 7102); };
// The destroy switch stands under the harmonics caption.
const auto harmonicsPanel = [] { return modulePanel ("HARMONICS", "0", "MAX", centreOf (217, 20, 88, 89), 40.0f, juce::Colour (0xff2a2c31), 7103, { false, false }); };

/** The make-up knob stands at the compressor knob's right (at 243, 19, 90 x 90 on the panel). */
juce::Image compressionPanel()
{
    // Beside the knob, the high label would span 247 to 291 and run under the make-up knob, which
    // begins at 243; so both labels go under the scale's ends.
    auto image = modulePanel ("COMPRESSOR", "OFF", "MAX", centreOf (159, 10, 90, 90), 41.0f, juce::Colour (0xff2a2c31), 7104,
                              { true, true });
    juce::Graphics g (image);
    // The text box's middle, 253 + 35 = 288, is also the make-up knob's, 243 + 45.
    drawEngravedText (g, "MAKE-UP", { 253.0f, 3.0f, 70.0f, 12.0f }, latoFont (Cut::bold, 10.0f), juce::Colour (0xffe8e2d2));
    return image;
}

juce::Image renderDistanceBackground()
{
    // With radius 0 the ticks shrink to within 10 of the centre, well inside the 93-wide square
    // named for the knob.
    auto image = modulePanel ({}, {}, {}, centreOf (38, 6, 93, 93), 0.0f, juce::Colour (0xff2a2c31), 7105);
    juce::Graphics g (image);
    // The recessed window of the distance display.
    const juce::Rectangle<float> window (140.0f, 12.0f, 178.0f, 72.0f);
    g.setColour (juce::Colour (0xff0b0c0e));
    g.fillRoundedRectangle (window, 5.0f);
    drawBevel (g, window, 5.0f, 2.0f, 1.0f, false);
    drawEngravedText (g, "DISTANCE   NEAR - FAR", { 140.0f, 86.0f, 180.0f, 16.0f }, latoFont (Cut::bold, 11.0f), juce::Colour (0xffe8e2d2));
    return image;
}

juce::Image renderDistanceDisplay()
{
    // Drawn near to far; the control shows it reversed.
    return renderFilmstrip (166, 62, 45, [] (juce::Graphics& g, juce::Rectangle<float> frame, float position)
    {
        constexpr int segments = 16;
        // Position 0 lights all 16 bars, 0.5 lights 8 and 1 none.
        const auto lit = juce::roundToInt ((1.0f - position) * segments);

        for (int i = 0; i < segments; ++i)
        {
            const auto x = frame.getX() + 8.0f + (float) i * 9.4f;
            const auto h = 12.0f + (float) i * 2.2f;
            // Bars share a foot 10 above the frame's bottom and grow upwards from 12 to 45 high,
            // so the tallest starts 7 below the frame's top.
            const juce::Rectangle<float> bar (x, frame.getBottom() - 10.0f - h, 6.0f, h);
            drawLed (g, bar, 1.5f, juce::Colour (0xff36c8ff), i < lit ? 1.0f : 0.0f, 2);
        }
    });
}

juce::Image renderHarmonicsStrip (bool destroyed)
{
    const auto panel = harmonicsPanel();
    auto strip = litPanelStrip (panel, 45, centreOf (217, 20, 88, 89), 56.0f,
                                destroyed ? juce::Colour (0xffff3020) : juce::Colour (0xffffa020));

    if (destroyed)
    {
        // This draws on the finished strip, not inside a frame, so the loop adds each frame's
        // offset itself: frame 1 has its text at 111 + 62 = 173.
        juce::Graphics g (strip);

        // Beside the destroy switch (34 to 90 on the panel), which covers the caption's left.
        for (int f = 0; f < 45; ++f)
            drawEngravedText (g, "DESTROY", { 96.0f, (float) (f * panelHeight) + 62.0f, 100.0f, 16.0f },
                              latoFont (Cut::black, 12.0f), juce::Colour (0xffff5a40), juce::Justification::centredLeft);
    }

    return strip;
}

// The second number is the whole strip's height, frame height times frames: 67 * 121 = 8107. The
// lambda's arguments must give the same size.
const Registration boost { { "quillet_input_boost_strip", 67, 8107, 121, "png", [] { return knobStrip (67, 67, 121, juce::Colour (0xffc8ccd2), 7110); } } };
const Registration volume { { "quillet_volume_strip", 73, 7884, 108, "png", [] { return knobStrip (73, 73, 108, juce::Colour (0xffc8ccd2), 7111); } } };
const Registration distance { { "quillet_distance_strip", 93, 4185, 45, "png", [] { return knobStrip (93, 93, 45, juce::Colour (0xffd8b070), 7112); } } };
const Registration tone { { "quillet_tone_strip", 89, 4005, 45, "png", [] { return knobStrip (89, 89, 45, juce::Colour (0xffd8b070), 7113); } } };
const Registration contour { { "quillet_contour_strip", 100, 4100, 41, "png", [] { return knobStrip (100, 100, 41, juce::Colour (0xffd8b070), 7114); } } };
const Registration harmonics { { "quillet_harmonics_strip", 88, 4005, 45, "png", [] { return knobStrip (88, 89, 45, juce::Colour (0xffd8b070), 7115); } } };
const Registration compression { { "quillet_compression_strip", 90, 3240, 36, "png", [] { return knobStrip (90, 90, 36, juce::Colour (0xffd8b070), 7116); } } };
const Registration makeup { { "quillet_makeup_strip", 90, 3330, 37, "png", [] { return knobStrip (90, 90, 37, juce::Colour (0xffc8ccd2), 7117, 0.55f); } } };

const Registration distanceBackground { { "quillet_distance_background", 352, 111, 1, "png", [] { return renderDistanceBackground(); } } };
const Registration distanceSecond { { "quillet_distance_second_strip", 166, 2790, 45, "png", [] { return renderDistanceDisplay(); } } };
// The frame count equals that of the knob's own strip, so a frame number means the same position
// in both; the same holds for contour, harmonics and compression.
const Registration toneSecond { { "quillet_tone_second_strip", 352, 4995, 45, "png", [] { return litPanelStrip (tonePanel(), 45, centreOf (142, 20, 89, 89), 56.0f, juce::Colour (0xff40e070)); } } };
const Registration contourSecond { { "quillet_contour_second_strip", 352, 4551, 41, "png", [] { return litPanelStrip (contourPanel(), 41, centreOf (176, 6, 100, 100), 58.0f, juce::Colour (0xff40e070)); } } };
const Registration harmonicsSecond { { "quillet_harmonics_second_strip", 352, 4995, 45, "png", [] { return renderHarmonicsStrip (false); } } };
const Registration harmonicsDestroyed { { "quillet_harmonics_destroyed_strip", 352, 4995, 45, "png", [] { return renderHarmonicsStrip (true); } } };
const Registration compressionSecond { { "quillet_compression_second_strip", 352, 3996, 36, "png", [] { return litPanelStrip (compressionPanel(), 36, centreOf (159, 10, 90, 90), 56.0f, juce::Colour (0xff40e070)); } } };
}
}
