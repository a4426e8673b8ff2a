#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <set>

namespace kestrin::test
{
/** <build>/test-output/<name>, where a screenshot test keeps its pictures for review (the
    test binaries live in <build>/tests). */
inline juce::File screenshotFolder (const juce::String& name)
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
        .getParentDirectory().getParentDirectory().getChildFile ("test-output").getChildFile (name);
}

/** True when the primary display is at least this large. */
inline bool primaryDisplayHolds (int width, int height)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    return display != nullptr && display->totalArea.getWidth() >= width && display->totalArea.getHeight() >= height;
}

/** Distinct colours among every third pixel of every third row of the area, each colour
    masked first: a flat placeholder gives a handful, a drawn picture many. */
inline int distinctColours (const juce::Image& shot, juce::Rectangle<int> area, juce::uint32 mask = 0xffffffffu)
{
    std::set<juce::uint32> colours;
    for (int y = area.getY(); y < area.getBottom(); y += 3)
        for (int x = area.getX(); x < area.getRight(); x += 3)
            colours.insert (shot.getPixelAt (x, y).getARGB() & mask);
    return (int) colours.size();
}

/** Pixels of the area whose colour passes the test. */
template <typename Test>
int countPixels (const juce::Image& shot, juce::Rectangle<int> area, Test&& test)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += test (shot.getPixelAt (x, y)) ? 1 : 0;
    return count;
}

/** Pixels of the area brighter than the given brightness (0 to 1): light type on dark metal. */
inline int lightPixels (const juce::Image& shot, juce::Rectangle<int> area, float brightness)
{
    return countPixels (shot, area, [brightness] (juce::Colour p) { return p.getBrightness() > brightness; });
}

/** Pixels of the area whose colour is near the given one (red, green and blue differences
    summing to less than 40). */
inline int pixelsNear (const juce::Image& shot, juce::Rectangle<int> area, juce::Colour colour)
{
    return countPixels (shot, area, [colour] (juce::Colour p)
    {
        return std::abs (p.getRed() - colour.getRed()) + std::abs (p.getGreen() - colour.getGreen())
                   + std::abs (p.getBlue() - colour.getBlue()) < 40;
    });
}
}
