#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>

/** Drawing helpers shared by the picture recipes. Everything is deterministic:
    randomness comes only from the seeds passed in. Light falls from the top left. */
namespace kestrin::art
{
//==============================================================================
// Noise

/** A small seeded generator (SplitMix64), the same sequence on every machine. */
class Noise
{
public:
    explicit Noise (uint32_t seed);

    uint32_t nextInt();
    float uniform();    // 0 to 1
    float bipolar();    // -1 to 1
    float gaussian();   // mean 0, deviation 1

private:
    uint64_t state;
};

/** Smooth lattice noise from 0 to 1 at any point of the plane. */
float valueNoise (float x, float y, uint32_t seed);
/** Several octaves of valueNoise, each twice as fine and half as strong; 0 to 1. */
float fractalNoise (float x, float y, int octaves, uint32_t seed);

//==============================================================================
// Images and pixels

/** A transparent ARGB image. */
juce::Image makeImage (int width, int height);
/** An opaque RGB image filled with a colour (for JPEG pictures and backgrounds). */
juce::Image makeOpaqueImage (int width, int height, juce::Colour fill);

/** Approximately Gaussian blur (three box passes) of the whole image. */
void blur (juce::Image&, int radius);
/** Adds monochrome grain to the opaque pixels inside an area: each channel moves
    by up to amount (0 to 1) of full scale. */
void addGrain (juce::Image&, juce::Rectangle<int> area, float amount, uint32_t seed);
/** Frame i of a filmstrip: the rectangle of frame height at i * frameHeight. */
juce::Rectangle<int> frameArea (const juce::Image& strip, int frames, int index);

/** A transparent filmstrip of frames stacked vertically; drawFrame draws one frame
    into its area, position running from 0 (first frame) to 1 (last frame). */
juce::Image renderFilmstrip (int width, int frameHeight, int frames,
                             const std::function<void (juce::Graphics&, juce::Rectangle<float> frame, float position)>& drawFrame);

//==============================================================================
// Surfaces (they replace the pixels of the area; the image must be ARGB or RGB)

void fillBrushedMetal (juce::Image&, juce::Rectangle<int> area, juce::Colour base, uint32_t seed,
                       bool horizontal = true);
/** Dyed, satin-finished aluminium: fine mottled grain, no streaks. */
void fillAnodised (juce::Image&, juce::Rectangle<int> area, juce::Colour base, uint32_t seed);
/** Woven speaker cloth with a thread pitch in pixels. */
void fillGrilleCloth (juce::Image&, juce::Rectangle<int> area, juce::Colour base, uint32_t seed,
                      float threadPitch = 3.0f);
/** Wood with its grain running horizontally. */
void fillWood (juce::Image&, juce::Rectangle<int> area, juce::Colour base, uint32_t seed);
/** Pebbled vinyl covering, as on guitar cabinets. */
void fillVinyl (juce::Image&, juce::Rectangle<int> area, juce::Colour base, uint32_t seed);

//==============================================================================
// Relief and light

/** Lit edge of a raised (or, with raised false, sunken) rounded panel: a highlight on
    the top and left, a shadow on the bottom and right, width pixels wide. */
void drawBevel (juce::Graphics&, juce::Rectangle<float> area, float cornerRadius, float width,
                float strength = 1.0f, bool raised = true);
/** The blurred shadow an object of this outline casts on the surface below it. */
void drawSoftShadow (juce::Graphics&, const juce::Path& outline, int radius, juce::Point<int> offset,
                     float opacity = 0.6f);
/** A soft halo of light around an outline (blurred copies of its fill). */
void drawGlow (juce::Graphics&, const juce::Path& outline, juce::Colour colour, int radius,
               float opacity = 1.0f);
/** A slotted countersunk screw head. */
void drawScrew (juce::Graphics&, juce::Point<float> centre, float radius, float slotAngle);

struct KnobStyle
{
    juce::Colour body { 0xff1c1d20 };     // knurled skirt
    juce::Colour cap { 0xffb8bcc2 };      // brushed metal cap
    juce::Colour pointer { 0xfff2f2f2 };
    int knurls = 48;                      // ridges round the skirt; 0 for a smooth skirt
    float capRatio = 0.62f;               // cap diameter / knob diameter
};

/** A lit knob filling bounds (shadow included), its pointer at angle radians
    clockwise from twelve o'clock. The cap's brushing follows the seed, so every
    frame of a filmstrip drawn with the same seed shows the same metal, turned. */
void drawLitKnob (juce::Graphics&, juce::Rectangle<float> bounds, float angle, const KnobStyle&,
                  uint32_t seed);

/** A lit LED: a halo in the colour around the lens, a lens shading from a nearly
    white core to the saturated colour, a dark rim and a specular highlight.
    brightness 0 draws the unlit lens (dark, tinted, no halo). */
void drawLed (juce::Graphics&, juce::Rectangle<float> lens, float cornerRadius, juce::Colour colour,
              float brightness, int glowRadius);

//==============================================================================
// Type: the Lato cuts installed on the build machine

enum class Cut
{
    light,
    book,
    medium,
    heavy,
    bold,
    black
};

juce::Font latoFont (Cut, float height, bool italic = false);

/** Text engraved into a surface: a dark line above, a light line below the glyphs. */
void drawEngravedText (juce::Graphics&, const juce::String&, juce::Rectangle<float> area, const juce::Font&,
                       juce::Colour colour, juce::Justification = juce::Justification::centred);
}
