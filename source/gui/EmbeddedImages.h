#pragma once

#include <juce_graphics/juce_graphics.h>

/** One picture compiled into the module: the encoded PNG or JPEG bytes. */
struct EmbeddedImage
{
    const void* data;
    int size;
};

/** The picture decoded once through juce::ImageCache, keyed by its data address;
    undecodable bytes give a null image. Message thread only. */
juce::Image getEmbeddedImage (const EmbeddedImage&);

/** The 28 x 33 LED of the 10-LED peak meters: index 0 red, 1 to 4 (and any
    negative index) orange, 5 and above green. */
juce::Image getLedImage (int index);

/** The 29 x 32 green LED of the gain-reduction meter. */
juce::Image getReductionLedImage();

/** The 17 x 29 LED of the Quillet meters: index 0 red, 1 and 2 (and any negative
    index) yellow, 3 and above green. */
juce::Image getQuilletLedImage (int index);
