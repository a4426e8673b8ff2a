#pragma once

#include <juce_graphics/juce_graphics.h>

/** The mixer's LCD-style display face: the printable ASCII glyphs of the embedded DSEG14
    Classic font, copied into a juce::CustomTypeface (not bold, not italic, blank for a
    missing character). */
juce::Typeface::Ptr createMixerTypeface();
