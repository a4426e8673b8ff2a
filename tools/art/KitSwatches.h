#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kestrin::art
{
/** One page showing every helper of the drawing kit, for review while writing recipes. */
juce::Image makeKitSwatches();
}
