// The lens of the Quillet meters' LED pictures, shared by the LEDs and the meter windows that
// show the unlit lenses under them.

#pragma once

#include "art/ArtKit.h"

namespace kestrin::art
{
/** The lens in a 17 x 29 LED picture: 10 high, so LEDs stacked 14 apart stay apart. */
inline juce::Rectangle<float> quilletLedLens()
{
    return { 4.0f, 9.5f, 9.0f, 10.0f };
}
}
