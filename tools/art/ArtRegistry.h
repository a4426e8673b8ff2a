#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <string>
#include <vector>

namespace kestrin::art
{
/** One picture the generator writes and the plug-in embeds. */
struct Picture
{
    std::string name;      // file stem; the embedded symbol becomes KestrinBinary::<name>_png (or _jpg)
    int width, height;     // exact full size of the file (a filmstrip: width x (frameHeight * frames))
    int frames;            // 1 for a still picture, else the number of equal frames stacked vertically
    std::string format;    // "png" or "jpg"
    std::function<juce::Image()> render; // must return exactly width x height, deterministic (seeded noise)
};

/** Registers a picture at static-initialisation time: one object per picture,
    defined at namespace scope in a recipe file. */
struct Registration
{
    explicit Registration (Picture);
};

/** Every registered picture, in the order of their names. */
const std::vector<Picture>& allPictures();
}
