#pragma once

#include <juce_graphics/juce_graphics.h>

/** The longest side of a cabinet picture decoded; larger ones are refused unread. */
constexpr int maxCabinetPictureSide = 4096;

/** Decodes a PNG cabinet picture (the whole of stream) into a premultiplied
    ARGB image. A corrupt picture, or one whose header declares no pixels or a
    side above maxCabinetPictureSide, gives a null image and a logged error. */
juce::Image decodeCabinetPicture (juce::InputStream& stream);
