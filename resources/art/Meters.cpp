// The needle output meter and the wait spinner.
#include "art/ArtKit.h"
#include "art/ArtRegistry.h"

#include <cmath>

namespace kestrin::art
{
namespace
{
constexpr int needleFrames = 50;
constexpr int needleWidth = 173, needleFrameHeight = 127;
// The pivot is centred at 173 / 2 and lies 19 rows below the frame, so only the upper part of the
// needle's circle is visible.
constexpr float pivotX = 86.5f, pivotY = 146.0f;
constexpr float scaleRadius = 104.0f;
constexpr float sweep = 0.68f; // radians either side of the vertical

juce::Point<float> onArc (float radius, float angle)
{
    // Angle 0 points straight up and positive angles lean right. Radius 104 at angle 0 gives
    // (86.5, 42), the top of the scale.
    return { pivotX + radius * std::sin (angle), pivotY - radius * std::cos (angle) };
}

/** -20 dB .. +3 dB spread over the sweep like a classic VU scale. */
float angleForDb (float dB)
{
    // The angle is linear in gain, not in dB, which crowds the low marks together. -20 dB is a
    // gain of 0.1 and lands on -0.68; +3 dB is about 1.41 and lands on +0.68; 0 dB gives 0.9 /
    // 1.31 of the sweep, an angle of about 0.25.
    const auto gain = std::pow (10.0f, dB / 20.0f);
    const auto lo = std::pow (10.0f, -20.0f / 20.0f), hi = std::pow (10.0f, 3.0f / 20.0f);
    return -sweep + 2.0f * sweep * (gain - lo) / (hi - lo);
}

void drawFace (juce::Graphics& g)
{
    const juce::Rectangle<float> area (0.0f, 0.0f, (float) needleWidth, (float) needleFrameHeight);

    // Backlit paper: warm glow from below the scale.
    juce::ColourGradient paper (juce::Colour (0xfffff2c4), pivotX, 70.0f, juce::Colour (0xffc98a32), 0.0f, -40.0f, true);
    g.setGradientFill (paper);
    g.fillRect (area);

    juce::ColourGradient vignette (juce::Colours::transparentBlack, pivotX, 75.0f,
                                   juce::Colour (0x90000000), 0.0f, 0.0f, true);
    g.setGradientFill (vignette);
    g.fillRect (area);

    // Scale arc, with the red zone above 0 dB.
    juce::Path arc;
    // addCentredArc also measures clockwise from the top, so these angles need no conversion to
    // match onArc.
    arc.addCentredArc (pivotX, pivotY, scaleRadius, scaleRadius, 0.0f, angleForDb (-20.0f), angleForDb (0.0f), true);
    g.setColour (juce::Colour (0xff2a1d10));
    g.strokePath (arc, juce::PathStrokeType (1.6f));

    juce::Path red;
    // At radius 106 with a stroke of 5 the red band covers 103.5 to 108.5, so its inner edge
    // nearly meets that of the thin black arc.
    red.addCentredArc (pivotX, pivotY, scaleRadius + 2.0f, scaleRadius + 2.0f, 0.0f, angleForDb (0.0f), angleForDb (3.0f), true);
    g.setColour (juce::Colour (0xffc8201a));
    g.strokePath (red, juce::PathStrokeType (5.0f));

    const float marks[] { -20, -10, -7, -5, -3, -2, -1, 0, 1, 2, 3 };
    g.setFont (latoFont (Cut::bold, 10.0f));

    for (auto dB : marks)
    {
        const auto a = angleForDb (dB);
        // Comparing floats with == works here because the marks are whole numbers, which a float
        // holds exactly. The minor marks -2, -1, 1 and 2 get a short line and no number.
        const auto major = dB == -20 || dB == -10 || dB == -7 || dB == -5 || dB == -3 || dB == 0 || dB == 3;
        g.setColour (dB > 0 ? juce::Colour (0xffb01810) : juce::Colour (0xff2a1d10));
        g.drawLine ({ onArc (scaleRadius - (major ? 6.0f : 3.0f), a), onArc (scaleRadius + 4.0f, a) }, major ? 1.6f : 1.0f);

        if (major)
        {
            const auto at = onArc (scaleRadius + 13.0f, a);
            // Numbers below zero are printed without their sign, as on a classic meter; +3 is the
            // only one that gets a plus.
            const auto text = dB > 0 ? "+" + juce::String ((int) dB) : juce::String ((int) std::abs (dB));
            g.drawText (text, juce::Rectangle<float> (24.0f, 12.0f).withCentre (at), juce::Justification::centred);
        }
    }

    g.setColour (juce::Colour (0xff3a2a16));
    g.setFont (latoFont (Cut::black, 17.0f));
    g.drawText ("VU", juce::Rectangle<float> (60.0f, 20.0f).withCentre ({ pivotX, 78.0f }), juce::Justification::centred);

    // Pivot cover.
    juce::ColourGradient cover (juce::Colour (0xff3c3c40), pivotX, pivotY - 40.0f, juce::Colour (0xff0c0c0e), pivotX, pivotY, false);
    g.setGradientFill (cover);
    // The cover's centre lies below the frame, and its top edge reaches row 112, so only its upper
    // 15 rows show.
    g.fillEllipse (juce::Rectangle<float> (84.0f, 84.0f).withCentre ({ pivotX, pivotY + 8.0f }));

    // Bezel shade at the edges.
    g.setColour (juce::Colour (0x60000000));
    g.drawRect (area, 2.0f);
}

void drawNeedle (juce::Graphics& g, float angle)
{
    // The needle runs from radius 36, about at the rim of the pivot cover, to 4 beyond the scale.
    // The shadow is drawn first and the red end last, over the dark body.
    const auto tip = onArc (scaleRadius + 4.0f, angle);
    const auto root = onArc (36.0f, angle);

    g.setColour (juce::Colour (0x40000000));
    g.drawLine ({ root.translated (2.5f, 2.5f), tip.translated (2.5f, 2.5f) }, 2.2f);
    g.setColour (juce::Colour (0xff141010));
    g.drawLine ({ root, tip }, 1.8f);
    g.setColour (juce::Colour (0xffd02a1a));
    g.drawLine ({ onArc (scaleRadius - 10.0f, angle), tip }, 1.4f);
}

juce::Image renderNeedleStrip()
{
    // The face is the same in each frame, so it is drawn once and copied. The inner block ends its
    // Graphics context before the picture is used as a source.
    auto face = makeImage (needleWidth, needleFrameHeight);
    {
        juce::Graphics g (face);
        drawFace (g);
    }

    return renderFilmstrip (needleWidth, needleFrameHeight, needleFrames, [&face] (juce::Graphics& g, juce::Rectangle<float> frame, float position)
    {
        // Moving the origin lets the face and needle use coordinates of a single frame.
        g.setOrigin (frame.getTopLeft().toInt());
        g.drawImageAt (face, 0, 0);
        // Frames are evenly spaced in angle, about 1.6 degrees apart, and not in dB. A level needs
        // the mapping of angleForDb to find its frame: 0 dB falls at about 33.6 of 49, between
        // frames 33 and 34.
        drawNeedle (g, -sweep + 2.0f * sweep * position);
    });
}

constexpr int waitFrames = 31, waitSize = 64;

juce::Image renderWaitStrip()
{
    return renderFilmstrip (waitSize, waitSize, waitFrames, [] (juce::Graphics& g, juce::Rectangle<float> frame, float position)
    {
        constexpr int dots = 12;
        constexpr float twoPi = juce::MathConstants<float>::twoPi;
        // Frame 30 is followed by frame 0 again: 31 equal steps per turn.
        const auto head = twoPi * position * (float) (waitFrames - 1) / (float) waitFrames;

        for (int i = 0; i < dots; ++i)
        {
            const auto behind = (float) i / (float) dots;        // 0 at the head
            // The 12 dots trail the head by 30 degrees each. Towards the tail they shrink from
            // radius 5.2 to about 2.8 and fade from full alpha to about 0.31, which shows the
            // direction of the turn.
            const auto angle = head - behind * twoPi;
            const auto at = frame.getCentre() + juce::Point<float> (std::sin (angle), -std::cos (angle)) * 22.0f;
            const auto radius = 5.2f - 2.6f * behind;
            g.setColour (juce::Colour (0xffffb040).withAlpha (0.35f * (1.0f - behind)));
            g.fillEllipse (juce::Rectangle<float> (radius * 4.0f, radius * 4.0f).withCentre (at));
            g.setColour (juce::Colour (0xffffe7b0).interpolatedWith (juce::Colour (0xff6a4a28), behind)
                             .withAlpha (1.0f - 0.75f * behind));
            g.fillEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (at));
        }
    });
}

// Heights are 50 * 127 = 6350 here and 31 * 64 = 1984 for the spinner, and must follow the frame
// constants above.
const Registration needle { { "vu_needle_strip", 173, 6350, 50, "png",
                              [] { return renderNeedleStrip(); } } };
const Registration wait { { "wait_strip", 64, 1984, 31, "png",
                            [] { return renderWaitStrip(); } } };
}
}
