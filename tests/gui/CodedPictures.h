#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kestrin::test
{
/** A filmstrip whose frame i is filled with red = i, green = tag: the frame a
    control draws can be read back from a single pixel. */
inline juce::Image makeCodedStrip (int frameWidth, int frameHeight, int frames, juce::uint8 tag = 0)
{
    juce::Image strip (juce::Image::ARGB, frameWidth, frameHeight * frames, true);
    juce::Graphics g (strip);

    for (int i = 0; i < frames; ++i)
    {
        g.setColour (juce::Colour (static_cast<juce::uint8> (i), tag, static_cast<juce::uint8> (200)));
        g.fillRect (0, i * frameHeight, frameWidth, frameHeight);
    }

    return strip;
}

inline juce::Image makeSolidPicture (int width, int height, juce::Colour colour)
{
    juce::Image picture (juce::Image::ARGB, width, height, true);
    picture.clear (picture.getBounds(), colour);
    return picture;
}

/** Paints the component (and its children) into a transparent image of its size. */
inline juce::Image paintToImage (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    return image;
}

inline bool isBlank (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;

    return true;
}
}
