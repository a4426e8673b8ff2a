// The LEDs of the level meters: lit lenses with their halo on a transparent ground.

#include "art/ArtKit.h"
#include "art/ArtRegistry.h"
#include "QuilletLed.h"

namespace kestrin::art
{
namespace
{
// Orange is used by the peak LEDs only and yellow by the quillet ones only; red and green serve
// both, and green also the reduction LED.
const juce::Colour red { 0xffff2a14 };
const juce::Colour orange { 0xffff8a0a };
const juce::Colour yellow { 0xffffd81a };
const juce::Colour green { 0xff3cf03a };

/** A lit LED centred in a picture, its lens inset so the halo fades inside the picture. */
juce::Image renderLed (int width, int height, float insetX, float insetY, float cornerRadius, juce::Colour colour)
{
    auto image = makeImage (width, height);
    juce::Graphics g (image);
    const auto lens = juce::Rectangle<float> ((float) width, (float) height).reduced (insetX, insetY);
    // The glow gets the smaller inset plus one, so for insets of 6 and 6.5 it is 7.
    drawLed (g, lens, cornerRadius, colour, 1.0f, juce::roundToInt (juce::jmin (insetX, insetY) + 1.0f));
    return image;
}

juce::Image peakLed (juce::Colour colour) { return renderLed (28, 33, 6.0f, 6.5f, 4.0f, colour); }
juce::Image quilletLed (juce::Colour colour)
{
    // Only the left and top offsets of the lens are read. They are taken off the right and bottom
    // as well, so the drawn lens is always centred in 17 x 29.
    const auto lens = quilletLedLens();
    return renderLed (17, 29, lens.getX(), lens.getY(), 2.0f, colour);
}

const Registration ledRed { { "led_red", 28, 33, 1, "png", [] { return peakLed (red); } } };
const Registration ledOrange { { "led_orange", 28, 33, 1, "png", [] { return peakLed (orange); } } };
const Registration ledGreen { { "led_green", 28, 33, 1, "png", [] { return peakLed (green); } } };
// The insets are the peak LED's swapped, so the lens is again 16 x 20: 29 - 13 and 32 - 12.
const Registration ledReduction { { "led_reduction", 29, 32, 1, "png", [] { return renderLed (29, 32, 6.5f, 6.0f, 4.0f, green); } } };
const Registration quilletRed { { "quillet_led_red", 17, 29, 1, "png", [] { return quilletLed (red); } } };
const Registration quilletYellow { { "quillet_led_yellow", 17, 29, 1, "png", [] { return quilletLed (yellow); } } };
const Registration quilletGreen { { "quillet_led_green", 17, 29, 1, "png", [] { return quilletLed (green); } } };
}
}
