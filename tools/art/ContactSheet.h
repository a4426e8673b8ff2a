#pragma once

#include "art/ArtRegistry.h"

namespace kestrin::art
{
struct RenderedPicture
{
    const Picture* picture;
    juce::Image image;
};

/** Every picture on one page for review, each under its name, size and frame
    count; a filmstrip shows its first, middle and last frames side by side. */
juce::Image makeContactSheet (const std::vector<RenderedPicture>&);
}
