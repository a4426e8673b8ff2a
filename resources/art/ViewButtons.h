// Drawing of the push buttons and panel plates of the simulation view and its mixer.

#pragma once

#include "art/ArtKit.h"

namespace kestrin::art::view
{
const juce::Colour capMetal { 0xff2a2c31 };
const juce::Colour amber { 0xffffa020 };
const juce::Colour litText { 0xfff3ead8 };
const juce::Colour dimText { 0xff8e9096 };

/** How a button picture is dressed: its caption, an optional LED window on the left and
    the colour the LED and caption take when lit. */
struct ButtonStyle
{
    juce::String caption;
    bool led = false;
    juce::Colour lightColour = amber;
    float fontHeight = 12.0f;
    float corner = 4.0f;
    uint32_t seed = 1;
};

/** A raised anodised button cap filling the picture (a margin left for its shadow); lit
    shows the LED and the caption in the light colour; pressed sits lower and darker. */
juce::Image renderButton (int width, int height, const ButtonStyle&, bool lit, bool pressed);

/** A recessed plate: sunken bevel, darker anodised fill and a faint inner shadow. */
void drawRecessedPlate (juce::Image&, juce::Rectangle<int> area, float corner, juce::Colour base, uint32_t seed);

/** A raised plate screwed at its four corners. */
void drawRaisedPlate (juce::Image&, juce::Rectangle<int> area, float corner, juce::Colour base, uint32_t seed);
}
