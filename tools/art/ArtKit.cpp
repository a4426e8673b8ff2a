/*
 * Paints artwork from code: seeded noise drives the per-pixel material fills, and a second group
 * of functions draws bevels, shadows, glows, screws, knobs, lamps and lettering through a Graphics
 * context. The fills go through shade(), which clips the area and asks a lambda for the colour of
 * a pixel, and the lambdas turn a brightness offset into a colour with lit(). Textures are sampled
 * at absolute pixel positions, so adjoining areas with the same seed continue one pattern, while
 * grain comes from a sequential generator and depends on the order of the pixels. Typefaces stay
 * cached between calls.
 */
#include "art/ArtKit.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace kestrin::art
{
//==============================================================================
Noise::Noise (uint32_t seed) : state (0x9e3779b97f4a7c15ull ^ seed) {}

// SplitMix64: the state advances by a fixed odd step, so it passes through all 2^64 values before
// repeating, and a copy is scrambled for output. The upper half of the scrambled word is returned.
uint32_t Noise::nextInt()
{
    state += 0x9e3779b97f4a7c15ull;
    auto z = state;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return (uint32_t) ((z ^ (z >> 31)) >> 32);
}

// Keeps 24 bits, as many as a float holds exactly, and divides by 2^24, so 0 can occur but 1
// cannot.
float Noise::uniform() { return (float) (nextInt() >> 8) / 16777216.0f; }

float Noise::bipolar() { return uniform() * 2.0f - 1.0f; }

// Four draws have a mean of 2 and a variance of 4/12, hence the subtraction and the factor, the
// square root of 3. Results stay within about 3.46 of zero, and a call moves the generator on four
// steps.
float Noise::gaussian()
{
    // Sum of four uniforms, scaled to unit deviation: smooth enough for texture.
    return (uniform() + uniform() + uniform() + uniform() - 2.0f) * 1.7320508f;
}

namespace
{
// Hashes a grid point to a fixed value from 0 to 1, so a pixel can be computed without stored
// tables or its neighbours. The unsigned casts let negative coordinates wrap in a defined way.
float latticeValue (int x, int y, uint32_t seed)
{
    auto h = (uint32_t) x * 0x8da6b343u ^ (uint32_t) y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h = (h ^ (h >> 13)) * 0x5bd1e995u;
    h ^= h >> 15;
    return (float) (h & 0xffffffu) / 16777215.0f;
}

float smooth (float t) { return t * t * (3.0f - 2.0f * t); }
}

float valueNoise (float x, float y, uint32_t seed)
{
    // Rounding down matters for negative positions: -0.5 lies in cell -1 with a fraction of 0.5,
    // where a plain cast would give cell 0 and a fraction of -0.5.
    const auto x0 = (int) std::floor (x), y0 = (int) std::floor (y);
    const auto fx = smooth (x - (float) x0), fy = smooth (y - (float) y0);
    const auto top = juce::jmap (fx, latticeValue (x0, y0, seed), latticeValue (x0 + 1, y0, seed));
    const auto bottom = juce::jmap (fx, latticeValue (x0, y0 + 1, seed), latticeValue (x0 + 1, y0 + 1, seed));
    return juce::jmap (fy, top, bottom);
}

// Adds layers of noise, each twice as fine and half as strong as the one before. It needs at least
// one octave, because the sum is divided by the total weight.
float fractalNoise (float x, float y, int octaves, uint32_t seed)
{
    float sum = 0.0f, weight = 1.0f, total = 0.0f;

    for (int octave = 0; octave < octaves; ++octave)
    {
        // The seed moves on with the octave so that the finer layers are not shrunken copies of
        // the first.
        sum += weight * valueNoise (x, y, seed + (uint32_t) octave * 101u);
        total += weight;
        weight *= 0.5f;
        x *= 2.0f;
        y *= 2.0f;
    }

    // Brings the sum back to 0 to 1 for any number of octaves; three of them weigh 1 + 0.5 + 0.25
    // = 1.75.
    return sum / total;
}

//==============================================================================
juce::Image makeImage (int width, int height)
{
    // The software type keeps the pixels in ordinary memory instead of the platform's native image
    // type, and the image starts fully transparent.
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

juce::Image makeOpaqueImage (int width, int height, juce::Colour fill)
{
    // Left uncleared at creation because the fill below covers the whole image.
    juce::Image image (juce::Image::RGB, width, height, false, juce::SoftwareImageType());
    image.clear (image.getBounds(), fill);
    return image;
}

namespace
{
/** One box pass along rows (or columns) of a channel plane. */
void boxPass (std::vector<float>& plane, int width, int height, int radius, bool alongRows)
{
    // One routine serves both directions: length counts the pixels in a line and lines counts the
    // rows or columns to work through.
    const auto length = alongRows ? width : height;
    const auto lines = alongRows ? height : width;
    std::vector<float> line ((size_t) length);

    for (int l = 0; l < lines; ++l)
    {
        auto at = [&] (int i) -> float& {
            return alongRows ? plane[(size_t) (l * width + i)] : plane[(size_t) (i * width + l)];
        };

        // The line is copied first because the running sum still has to subtract original values
        // from positions already overwritten.
        for (int i = 0; i < length; ++i)
            line[(size_t) i] = at (i);

        // Fills the window around pixel 0. Positions outside the line take the value of the end
        // pixel, so the blur does not darken towards the borders.
        float sum = 0.0f;
        for (int i = -radius; i <= radius; ++i)
            sum += line[(size_t) juce::jlimit (0, length - 1, i)];

        for (int i = 0; i < length; ++i)
        {
            at (i) = sum / (float) (2 * radius + 1);
            // Slides the window one pixel, which makes the cost independent of the radius. With
            // radius 2 at i = 5 the window covers 3 to 7, so pixel 8 comes in and pixel 3 goes
            // out.
            sum += line[(size_t) juce::jmin (length - 1, i + radius + 1)]
                 - line[(size_t) juce::jmax (0, i - radius)];
        }
    }
}
}

// Blurs an ARGB or RGB image in place; a radius of zero or less leaves it unchanged.
void blur (juce::Image& image, int radius)
{
    if (radius <= 0 || ! image.isValid())
        return;

    const auto w = image.getWidth(), h = image.getHeight();
    const auto channels = image.getFormat() == juce::Image::ARGB ? 4 : 3;
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    // A pass uses about half the radius because three of them add up: radius 6 gives passes of 3,
    // which together reach 9 pixels.
    const auto passRadius = juce::jmax (1, (radius + 1) / 2);

    // JUCE stores ARGB pixels premultiplied by alpha, so the channels can be averaged separately
    // without transparent pixels tinting the edges.
    for (int c = 0; c < channels; ++c)
    {
        // The plane stays in floats through all passes and is rounded once at the end, which
        // avoids banding in faint halos.
        std::vector<float> plane ((size_t) (w * h));

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                plane[(size_t) (y * w + x)] = data.getPixelPointer (x, y)[c];

        // Repeated box averages come close to a Gaussian, where a single one would leave a visibly
        // square spread.
        for (int pass = 0; pass < 3; ++pass)
        {
            boxPass (plane, w, h, passRadius, true);
            boxPass (plane, w, h, passRadius, false);
        }

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                data.getPixelPointer (x, y)[c] = (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (plane[(size_t) (y * w + x)]));
    }
}

void addGrain (juce::Image& image, juce::Rectangle<int> area, float amount, uint32_t seed)
{
    area = area.getIntersection (image.getBounds());
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    Noise noise (seed);

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto colour = data.getPixelColour (x, y);
            // Drawn before the transparency test, so the grain at a position does not depend on
            // how many transparent pixels came before it.
            const auto shift = noise.bipolar() * amount;

            if (colour.getAlpha() == 0)
                continue;

            // All three channels get the same shift, which changes lightness and adds no coloured
            // speckle. An amount of 0.02 moves a channel by at most 5 of 255 steps.
            auto channel = [shift] (juce::uint8 v) {
                return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt ((float) v + shift * 255.0f));
            };

            data.setPixelColour (x, y, juce::Colour (channel (colour.getRed()), channel (colour.getGreen()),
                                                     channel (colour.getBlue()), colour.getAlpha()));
        }
}

juce::Rectangle<int> frameArea (const juce::Image& strip, int frames, int index)
{
    // Whole-number division: 100 rows in 3 frames give 33 rows a frame, and the last row belongs
    // to none. A frame count of zero is treated as one.
    const auto frameHeight = strip.getHeight() / juce::jmax (1, frames);
    return { 0, index * frameHeight, strip.getWidth(), frameHeight };
}

juce::Image renderFilmstrip (int width, int frameHeight, int frames,
                             const std::function<void (juce::Graphics&, juce::Rectangle<float>, float)>& drawFrame)
{
    auto strip = makeImage (width, frameHeight * frames);

    for (int i = 0; i < frames; ++i)
    {
        // A new context for the frame keeps the clip region and drawing state of the previous one
        // from carrying over.
        juce::Graphics g (strip);
        const auto area = frameArea (strip, frames, i);
        // Keeps shadows and glows from spilling into the neighbouring frames.
        g.reduceClipRegion (area);
        // The callback receives the frame's place within the strip, not an area starting at zero.
        // Five frames get the positions 0, 0.25, 0.5, 0.75 and 1; a single frame gets 0.
        drawFrame (g, area.toFloat(), frames > 1 ? (float) i / (float) (frames - 1) : 0.0f);
    }

    return strip;
}

//==============================================================================
namespace
{
/** Writes colour(x, y, u, v) into every pixel of the area; u and v run 0 to 1 across it. */
template <typename Shader>
void shade (juce::Image& image, juce::Rectangle<int> area, Shader&& shader)
{
    // Clipping comes first, so u and v run across the part inside the image, even when the
    // requested area extends beyond it.
    area = area.getIntersection (image.getBounds());
    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            // Dividing by the width less one makes the last pixel exactly 1; an area one pixel
            // wide gets 0.
            const auto u = (float) (x - area.getX()) / (float) juce::jmax (1, area.getWidth() - 1);
            const auto v = (float) (y - area.getY()) / (float) juce::jmax (1, area.getHeight() - 1);
            data.setPixelColour (x, y, shader (x, y, u, v));
        }
}

// Mixes towards white for positive amounts and towards black for negative ones: 0.2 goes a fifth
// of the way to white, and anything beyond 1 or -1 is held there.
juce::Colour lit (juce::Colour base, float amount)
{
    return amount >= 0.0f ? base.interpolatedWith (juce::Colours::white, juce::jmin (1.0f, amount))
                          : base.interpolatedWith (juce::Colours::black, juce::jmin (1.0f, -amount));
}
}

void fillBrushedMetal (juce::Image& image, juce::Rectangle<int> area, juce::Colour base, uint32_t seed, bool horizontal)
{
    // Streaks: noise stretched 120 times along the brushing direction, plus fine grain.
    Noise grain (seed ^ 0x51u);
    shade (image, area, [&] (int x, int y, float u, float v) {
        const auto along = (float) (horizontal ? x : y), across = (float) (horizontal ? y : x);
        // Subtracting 0.5 centres the noise on zero, so streaks lighten as much as they darken and
        // the base colour stays the average.
        const auto streak = fractalNoise (along / 120.0f, across * 0.9f, 3, seed) - 0.5f;
        // Runs from 0.05 at the top to -0.05 at the bottom, or from left to right when the
        // brushing is vertical.
        const auto sheen = 0.10f * (1.0f - (horizontal ? v : u)) - 0.05f;
        return lit (base, 0.22f * streak + sheen + 0.035f * grain.bipolar());
    });
}

void fillAnodised (juce::Image& image, juce::Rectangle<int> area, juce::Colour base, uint32_t seed)
{
    // Mixing in a constant that differs between the materials gives them different grain for the
    // same seed.
    Noise grain (seed ^ 0xa7u);
    shade (image, area, [&] (int x, int y, float, float v) {
        // Patches about nine pixels across, with weaker ones half that size, faint enough to read
        // as a matt coating.
        const auto mottle = fractalNoise ((float) x / 9.0f, (float) y / 9.0f, 2, seed) - 0.5f;
        return lit (base, 0.07f * mottle + 0.06f * (0.5f - v) + 0.03f * grain.bipolar());
    });
}

void fillGrilleCloth (juce::Image& image, juce::Rectangle<int> area, juce::Colour base, uint32_t seed, float threadPitch)
{
    Noise grain (seed ^ 0x3cu);
    shade (image, area, [&] (int x, int y, float, float) {
        // Counts in threads instead of pixels, so threadPitch must be above zero. With a pitch of
        // 4, pixel (9, 2) is at 2.25 and 0.5, in cell (2, 0), whose even sum puts the horizontal
        // thread on top.
        const auto px = (float) x / threadPitch, py = (float) y / threadPitch;
        const auto cellX = (int) std::floor (px), cellY = (int) std::floor (py);
        const auto over = ((cellX + cellY) & 1) == 0; // which thread lies on top
        const auto fx = px - (float) cellX, fy = py - (float) cellY;
        // A thread is round: bright along its middle, dark at its sides and in the gaps.
        const auto across = over ? fy : fx;
        // Peaks at 1 in the middle of the upper thread and falls to 0 at its sides.
        const auto roundness = std::sin (across * juce::MathConstants<float>::pi);
        // The small exponent keeps this near 1 over most of a cell and drops it steeply at the
        // borders, which gives narrow dark gaps. A quarter of the way across, at mid-height, it is
        // still about 0.9.
        const auto gap = std::pow (std::sin (fx * juce::MathConstants<float>::pi)
                                   * std::sin (fy * juce::MathConstants<float>::pi), 0.3f);
        // Noise stretched sideways imitates uneven yarn, with irregularities far longer than they
        // are high.
        const auto slub = fractalNoise ((float) x / 40.0f, (float) y / 3.0f, 2, seed) - 0.5f;
        return lit (base, 0.28f * (roundness - 0.6f) - 0.35f * (1.0f - gap) + 0.12f * slub + 0.04f * grain.bipolar());
    });
}

void fillWood (juce::Image& image, juce::Rectangle<int> area, juce::Colour base, uint32_t seed)
{
    Noise grain (seed ^ 0x77u);
    shade (image, area, [&] (int x, int y, float, float) {
        // Shifts the rows by up to 14 pixels, which bends the otherwise straight grain lines.
        const auto warp = fractalNoise ((float) x / 180.0f, (float) y / 60.0f, 3, seed) * 14.0f;
        // The slow second term moves the phase along the board, so the lines drift. Its seed
        // offset keeps it from repeating the pattern of the warp.
        const auto rings = std::sin (((float) y + warp) * 0.55f + 3.0f * valueNoise ((float) x / 300.0f, 0.0f, seed + 9u));
        const auto fibre = fractalNoise ((float) x / 30.0f, (float) y * 0.8f, 2, seed + 5u) - 0.5f;
        // Squaring the sine doubles the number of lines, to one about every 5.7 pixels. This part
        // runs from -0.12 to 0.02, so it mostly darkens the base.
        return lit (base, 0.14f * rings * rings - 0.12f + 0.16f * fibre + 0.025f * grain.bipolar());
    });
}

void fillVinyl (juce::Image& image, juce::Rectangle<int> area, juce::Colour base, uint32_t seed)
{
    Noise grain (seed ^ 0x19u);
    shade (image, area, [&] (int x, int y, float, float) {
        // Pebbles: bumps of about three pixels, lit from the top left (height difference along the diagonal).
        const auto h0 = fractalNoise ((float) x / 2.6f, (float) y / 2.6f, 2, seed);
        // Samples the same noise one pixel further along the diagonal; where the two heights are
        // equal, the relief adds nothing.
        const auto h1 = fractalNoise ((float) (x + 1) / 2.6f, (float) (y + 1) / 2.6f, 2, seed);
        const auto sheen = fractalNoise ((float) x / 90.0f, (float) y / 90.0f, 2, seed + 3u) - 0.5f;
        return lit (base, 0.9f * (h0 - h1) + 0.08f * sheen + 0.02f * grain.bipolar());
    });
}

//==============================================================================
void drawBevel (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius, float width, float strength, bool raised)
{
    const auto light = juce::Colours::white.withAlpha (0.35f * strength);
    const auto dark = juce::Colours::black.withAlpha (0.55f * strength);
    // A sunken edge is the raised one with its light and dark sides exchanged.
    const auto top = raised ? light : dark, bottom = raised ? dark : light;

    juce::Path outer, inner;
    outer.addRoundedRectangle (area, cornerRadius);
    // The inner corners shrink by the band's width so the bevel stays equally wide around them,
    // down to square corners.
    inner.addRoundedRectangle (area.reduced (width), juce::jmax (0.0f, cornerRadius - width));
    // With even-odd filling the inner outline becomes a hole, so the clip below leaves just the
    // band between the two.
    outer.setUsingNonZeroWinding (false);
    outer.addPath (inner);

    // Saved and restored so the clip to the band does not affect what the caller draws next.
    g.saveState();
    g.reduceClipRegion (outer);
    g.setGradientFill (juce::ColourGradient (top, area.getTopLeft(), bottom, area.getBottomRight(), false));
    g.fillRect (area);
    g.restoreState();
}

void drawSoftShadow (juce::Graphics& g, const juce::Path& outline, int radius, juce::Point<int> offset, float opacity)
{
    // The shadow also covers the inside of the outline, so it has to be drawn before the shape
    // that casts it.
    juce::DropShadow (juce::Colours::black.withAlpha (opacity), radius, offset).drawForPath (g, outline);
}

void drawGlow (juce::Graphics& g, const juce::Path& outline, juce::Colour colour, int radius, float opacity)
{
    // Leaves room for the blur to fade out, as a tighter image would cut the halo off square. For
    // radius 6 the blur reaches 9 pixels and the margin is 12.
    const auto bounds = outline.getBounds().expanded ((float) radius * 2.0f).getSmallestIntegerContainer();
    auto halo = makeImage (bounds.getWidth(), bounds.getHeight());
    {
        juce::Graphics hg (halo);
        hg.setColour (colour);
        // Moves the outline from the caller's coordinates to the small image's own origin.
        hg.fillPath (outline, juce::AffineTransform::translation ((float) -bounds.getX(), (float) -bounds.getY()));
    }
    // Copied before the first blur, because blur() works in place and the tight halo needs the
    // sharp shape.
    auto tight = halo.createCopy();
    blur (halo, radius);
    blur (tight, juce::jmax (1, radius / 3));

    g.setOpacity (opacity);
    g.drawImageAt (halo, bounds.getX(), bounds.getY());
    g.setOpacity (opacity * 0.6f);
    g.drawImageAt (tight, bounds.getX(), bounds.getY());
    g.setOpacity (1.0f);
}

void drawScrew (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle)
{
    const auto head = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);
    juce::Path headPath;
    headPath.addEllipse (head);
    drawSoftShadow (g, headPath, juce::roundToInt (radius * 0.6f), { 1, 1 }, 0.5f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd8dade), head.getTopLeft(),
                                             juce::Colour (0xff55585e), head.getBottomRight(), false));
    g.fillEllipse (head);

    const auto slot = juce::Line<float>::fromStartAndAngle (centre, radius * 0.85f, slotAngle);
    // A negative distance goes back past the centre, turning the half slot into one that crosses
    // the head on both sides.
    const juce::Line<float> fullSlot (slot.getPointAlongLine (-radius * 0.85f), slot.getEnd());
    g.setColour (juce::Colour (0xff2a2b2e));
    g.drawLine (fullSlot, juce::jmax (1.0f, radius * 0.28f));
    g.setColour (juce::Colours::white.withAlpha (0.25f));
    g.drawLine (fullSlot.withShortenedStart (1.0f).withShortenedEnd (1.0f), 0.6f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawEllipse (head, juce::jmax (0.6f, radius * 0.1f));
}

//==============================================================================
void drawLitKnob (juce::Graphics& g, juce::Rectangle<float> bounds, float angle, const KnobStyle& style, uint32_t seed)
{
    const auto size = juce::jmin (bounds.getWidth(), bounds.getHeight());
    const auto centre = bounds.getCentre();
    // Leaves a margin within the bounds and moves the knob slightly up and left, since its shadow
    // falls down and right.
    const auto knob = juce::Rectangle<float> (size * 0.86f, size * 0.86f).withCentre (centre.translated (-size * 0.01f, -size * 0.015f));
    const auto radius = knob.getWidth() * 0.5f;

    juce::Path body;
    body.addEllipse (knob);
    drawSoftShadow (g, body, juce::roundToInt (size * 0.06f), { juce::roundToInt (size * 0.025f), juce::roundToInt (size * 0.04f) }, 0.75f);

    // Skirt: dark, lit from the top left, with ridges.
    g.setGradientFill (juce::ColourGradient (lit (style.body, 0.35f), knob.getTopLeft(), lit (style.body, -0.6f),
                                             knob.getBottomRight(), false));
    g.fillPath (body);

    for (int i = 0; i < style.knurls; ++i)
    {
        // Adding the knob's angle makes the ridges turn with it, while the light below stays
        // fixed.
        const auto a = angle + juce::MathConstants<float>::twoPi * (float) i / (float) style.knurls;
        // Angles run clockwise from the top, so this is 1 for a ridge at the upper left and -1 at
        // the lower right. Those two get white at 0.14 and black at 0.24.
        const auto facing = std::cos (a + juce::MathConstants<float>::pi * 0.25f); // towards the light
        const auto ridge = juce::Line<float>::fromStartAndAngle (centre, radius, a);
        g.setColour (facing > 0.0f ? juce::Colours::white.withAlpha (0.04f + 0.10f * facing)
                                   : juce::Colours::black.withAlpha (0.12f - 0.12f * facing));
        g.drawLine ({ ridge.getPointAlongLineProportionally (style.capRatio + 0.04f), ridge.getPointAlongLineProportionally (0.97f) },
                    juce::jmax (0.6f, radius * 0.022f));
    }

    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawEllipse (knob, juce::jmax (0.6f, radius * 0.03f));

    // Cap: concentric brushed metal; its brushing turns with the knob. It stands a little
    // above the skirt and shades it.
    const auto capRadius = radius * style.capRatio;
    const auto cap = juce::Rectangle<float> (capRadius * 2.0f, capRadius * 2.0f).withCentre (knob.getCentre());
    {
        juce::Path capOutline;
        capOutline.addEllipse (cap);
        drawSoftShadow (g, capOutline, juce::roundToInt (radius * 0.08f), { juce::roundToInt (radius * 0.03f), juce::roundToInt (radius * 0.05f) }, 0.6f);
    }
    const auto w = juce::jmax (1, (int) std::ceil (cap.getWidth()));
    auto capImage = makeImage (w, w);
    {
        juce::Image::BitmapData data (capImage, juce::Image::BitmapData::writeOnly);
        const auto c = (float) w * 0.5f;

        for (int y = 0; y < w; ++y)
            for (int x = 0; x < w; ++x)
            {
                // Measured from pixel centres, which keeps the disc symmetrical in its image.
                const auto dx = (float) x + 0.5f - c, dy = (float) y + 0.5f - c;
                const auto r = std::sqrt (dx * dx + dy * dy);
                if (r > c)
                    continue;

                // Turned metal: fine rings with a few scratches that turn with the knob, and the
                // two-lobed sheen of concentric grooves, which stays where the light is.
                const auto phi = std::atan2 (dy, dx);
                // Noise varies quickly with the radius and slowly around the circle, which gives
                // rings. The cosine has no jump where atan2 passes from pi to -pi, so no seam
                // shows.
                const auto ring = fractalNoise (r * 1.3f, std::cos (phi - angle) * 0.7f, 2, seed) - 0.5f;
                // Doubling the angle gives two bright lobes opposite each other; the knob's angle
                // is left out on purpose so that they stand still.
                const auto sheen = 0.5f * std::cos (2.0f * phi + 0.8f);
                const auto shadeAmount = 0.25f * ring + 0.22f * sheen + 0.15f * (-dy / c);
                auto colour = lit (style.cap, shadeAmount);
                // Fades the outermost pixel for a smooth rim: 0.3 pixels inside the edge, the
                // alpha is 0.3.
                const auto edge = juce::jlimit (0.0f, 1.0f, c - r);
                data.setPixelColour (x, y, colour.withMultipliedAlpha (edge));
            }
    }
    // Whole-pixel placement copies the texture without resampling, which would soften the fine
    // rings.
    g.drawImageAt (capImage, juce::roundToInt (cap.getX()), juce::roundToInt (cap.getY()));

    juce::Path capPath;
    capPath.addEllipse (cap);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.strokePath (capPath, juce::PathStrokeType (juce::jmax (0.6f, radius * 0.025f)));

    // Specular highlight on the upper left of the cap.
    const auto spot = cap.reduced (capRadius * 0.3f).translated (-capRadius * 0.3f, -capRadius * 0.34f);
    juce::ColourGradient spotFill (juce::Colours::white.withAlpha (0.5f), spot.getCentre(),
                                   juce::Colours::white.withAlpha (0.0f), spot.getCentre().translated (spot.getWidth() * 0.5f, 0.0f), true);
    // The extra stop makes the highlight fall off fast near its centre and then fade slowly.
    spotFill.addColour (0.4, juce::Colours::white.withAlpha (0.18f));
    g.setGradientFill (spotFill);
    g.fillEllipse (spot);

    // Pointer: a line from the cap's edge towards the centre, with a dark groove beside it.
    const auto pointer = juce::Line<float>::fromStartAndAngle (knob.getCentre(), radius * 0.92f, angle);
    // Covers 0.32 to 0.92 of the knob's radius, so the middle of the cap stays free.
    const juce::Line<float> mark (pointer.getPointAlongLineProportionally (0.35f), pointer.getEnd());
    const auto thickness = juce::jmax (1.2f, radius * 0.09f);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    // Drawn first and wider than the pointer, so it shows as a dark border on both sides.
    g.drawLine (mark, thickness * 1.8f);
    g.setColour (style.pointer);
    g.drawLine (mark, thickness);
}

void drawLed (juce::Graphics& g, juce::Rectangle<float> lens, float cornerRadius, juce::Colour colour, float brightness, int glowRadius)
{
    juce::Path shape;
    shape.addRoundedRectangle (lens, cornerRadius);

    // Light spilling out of the lens: a wide, soft halo and a tight, bright one.
    if (brightness > 0.0f)
    {
        const auto halo = colour.interpolatedWith (juce::Colours::white, 0.15f);
        // The glows go under the lens, which then covers their centres. As drawGlow() blurs twice
        // itself, a glowRadius of 9 gives blurs of 9 and 3, then 3 and 1.
        drawGlow (g, shape, halo, glowRadius, 0.9f * brightness);
        drawGlow (g, shape, halo, juce::jmax (1, glowRadius / 3), 0.8f * brightness);
    }

    // The lens: a nearly white hot core, the saturated colour towards the edge.
    const auto unlit = colour.withMultipliedSaturation (0.75f).withMultipliedBrightness (0.25f);
    // Brightness runs from 0 to 1. At 0 the edge, body and core all equal the unlit colour, so the
    // lens is evenly dark.
    const auto edge = unlit.interpolatedWith (colour.withMultipliedBrightness (0.8f), brightness);
    const auto body = unlit.interpolatedWith (colour, brightness);
    const auto core = unlit.interpolatedWith (colour.interpolatedWith (juce::Colours::white, 0.8f), brightness);

    // Based on the longer side so that the gradient spans oblong lenses: a 10 by 10 lens gets 6.2,
    // with the plain colour reached about 3.8 from the centre.
    const auto radius = juce::jmax (lens.getWidth(), lens.getHeight()) * 0.62f;
    juce::ColourGradient fill (core, lens.getCentre(), edge, lens.getCentre().translated (radius, 0.0f), true);
    fill.addColour (0.3, core.interpolatedWith (body, 0.5f));
    fill.addColour (0.62, body);
    g.setGradientFill (fill);
    g.fillPath (shape);

    // A darker rim where the lens meets its housing, then the reflection of a light above.
    g.setColour (colour.withMultipliedBrightness (0.35f).withAlpha (0.8f));
    g.strokePath (shape, juce::PathStrokeType (juce::jmax (0.7f, lens.getWidth() * 0.05f)));

    // Takes the middle 60 percent of the width and about a third of the height, starting just
    // below the top edge.
    const auto reflection = lens.reduced (lens.getWidth() * 0.2f, 0.0f)
                                .withHeight (lens.getHeight() * 0.34f)
                                .translated (0.0f, lens.getHeight() * 0.07f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.65f), reflection.getCentreX(), reflection.getY(),
                                             juce::Colours::white.withAlpha (0.0f), reflection.getCentreX(), reflection.getBottom(), false));
    g.fillRoundedRectangle (reflection, juce::jmin (reflection.getWidth(), reflection.getHeight()) * 0.5f);
}

//==============================================================================
namespace
{
juce::Typeface::Ptr loadCut (Cut cut, bool italic)
{
    // Both lists are indexed by the numeric value of Cut, so their order has to follow that
    // enumeration.
    static const char* const uprightNames[] = { "Light", "Regular", "Medium", "Heavy", "Bold", "Black" };
    static const char* const italicNames[] = { "LightItalic", "Italic", "MediumItalic", "HeavyItalic", "BoldItalic", "BlackItalic" };
    static std::map<int, juce::Typeface::Ptr> loaded;

    // Upright cuts get even keys and italics odd ones, so the two styles of a cut cannot collide;
    // index 4 in italic is 9.
    const auto key = (int) cut * 2 + (italic ? 1 : 0);
    if (auto found = loaded.find (key); found != loaded.end())
        return found->second;

    const auto name = juce::String ("Lato-") + (italic ? italicNames : uprightNames)[(int) cut] + ".ttf";
    juce::MemoryBlock data;
    const auto file = juce::File (KESTRIN_LATO_FOLDER).getChildFile (name);

    // Stops with the file's path in the message instead of drawing on in a substitute font.
    // Nothing is cached at this point, so a later call tries the file again.
    if (! file.loadFileAsData (data))
        throw std::runtime_error (("cannot read the font " + file.getFullPathName()).toStdString());

    auto typeface = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    loaded[key] = typeface;
    return typeface;
}
}

juce::Font latoFont (Cut cut, float height, bool italic)
{
    return juce::Font (loadCut (cut, italic)).withHeight (height);
}

void drawEngravedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, const juce::Font& font,
                       juce::Colour colour, juce::Justification justification)
{
    // A dark copy above and a light copy below make the letters look cut into a surface lit from
    // overhead. The coloured text goes last, to cover the overlap of the two.
    g.setFont (font);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawText (text, area.translated (0.0f, -1.0f), justification, false);
    g.setColour (juce::Colours::white.withAlpha (0.22f));
    g.drawText (text, area.translated (0.0f, 1.0f), justification, false);
    g.setColour (colour);
    g.drawText (text, area, justification, false);
}
}
