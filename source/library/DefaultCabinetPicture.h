#pragma once

#include <juce_graphics/juce_graphics.h>

/** The browser picture of a cabinet that has none: a generic cabinet front,
    341 x 360 pixels, drawn once and shared through the image cache. */
juce::Image getDefaultCabinetPicture();
