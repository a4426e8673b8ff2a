#pragma once

#include <juce_graphics/juce_graphics.h>

/** The Quillet view's embedded pictures, decoded once each (message thread only). */
namespace quilletPictures
{
juce::Image get (const char* stem);
}
