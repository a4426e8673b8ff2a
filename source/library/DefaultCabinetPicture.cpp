/*
 * Draws a plain cabinet front in code and keeps it in JUCE's image cache under a fixed key, so
 * callers share one image for as long as the cache holds it.
 */
#include "library/DefaultCabinetPicture.h"

namespace
{
constexpr int pictureWidth = 341;
constexpr int pictureHeight = 360;
constexpr juce::int64 pictureCacheKey = 0x4b56434142494d47;   // any value no file hash gives

void drawGrille (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour (juce::Colour (0xff2a2724));
    g.fillRoundedRectangle (area, 6.0f);

    g.setColour (juce::Colour (0xff3b3631));

    // Lines lie 6 pixels apart, starting 3 inside the edge, and stop 4 short of the sides.
    for (auto y = area.getY() + 3.0f; y < area.getBottom(); y += 6.0f)
        g.drawHorizontalLine (juce::roundToInt (y), area.getX() + 4.0f, area.getRight() - 4.0f);

    for (auto x = area.getX() + 3.0f; x < area.getRight(); x += 6.0f)
        g.drawVerticalLine (juce::roundToInt (x), area.getY() + 4.0f, area.getBottom() - 4.0f);
}

juce::Image drawPicture()
{
    juce::Image image (juce::Image::ARGB, pictureWidth, pictureHeight, true);
    juce::Graphics g (image);

    const auto cabinet = image.getBounds().toFloat().reduced (6.0f);
    g.setColour (juce::Colour (0xff141311));
    g.fillRoundedRectangle (cabinet, 14.0f);
    g.setColour (juce::Colour (0xff5a534b));
    g.drawRoundedRectangle (cabinet, 14.0f, 3.0f);

    // The top 34 pixels stay free of the grille for the plate drawn below, which ends at 6 + 20 =
    // 26.
    const auto front = cabinet.reduced (18.0f);
    drawGrille (g, front.withTrimmedTop (34.0f));

    g.setColour (juce::Colour (0xffb9ad9c));
    g.fillRoundedRectangle (front.getCentreX() - 40.0f, front.getY() + 6.0f, 80.0f, 20.0f, 4.0f);
    return image;
}
}

juce::Image getDefaultCabinetPicture()
{
    auto image = juce::ImageCache::getFromHashCode (pictureCacheKey);

    // The cache may drop an unused image after a while; it is then drawn and added again.
    if (image.isNull())
    {
        image = drawPicture();
        juce::ImageCache::addImageToCache (image, pictureCacheKey);
    }

    return image;
}
