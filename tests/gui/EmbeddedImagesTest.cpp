/*
 * Checks that embedded pictures are decoded once and shared, that each LED index gives the right
 * picture, and that the pictures in the binary data decode to something visible. Sharing is tested
 * by comparing the addresses of pixel data, so the images compared must still be held. The LED
 * tests use this to tell which resource an index chose, then check the colour separately by hue.
 * The last test decodes the resources directly, without going through getEmbeddedImage.
 */
#include "gui/EmbeddedImages.h"

#include "BinaryData.h"

#include <gtest/gtest.h>

namespace
{
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    // Compares where the pixels are stored, not their values: two separate decodes of the same PNG
    // would be unequal here. That is what makes it a test of sharing.
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    return da.data == db.data;
}

juce::Image decoded (const char* data, int size)
{
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

/** The hue of an LED picture's brightest pixel, in degrees. */
float hueOf (const juce::Image& led)
{
    // Starts as transparent black with a weight of 0, so the first saturated pixel that is visible
    // replaces it. The saturation limit keeps white highlights from winning, and weighting by
    // alpha discounts faint edges. With no saturated pixel the result is 0.
    juce::Colour brightest;
    for (int y = 0; y < led.getHeight(); ++y)
        for (int x = 0; x < led.getWidth(); ++x)
        {
            const auto c = led.getPixelAt (x, y);
            if (c.getSaturation() > 0.6f && c.getBrightness() * c.getFloatAlpha() > brightest.getBrightness() * brightest.getFloatAlpha())
                brightest = c;
        }
    return brightest.getHue() * 360.0f;
}
}

TEST (EmbeddedImages, OneDecodeWhileTheFirstImageIsHeld)
{
    const EmbeddedImage record { KestrinBinary::led_red_png, KestrinBinary::led_red_pngSize };
    const auto first = getEmbeddedImage (record);
    // The first image is still held here, so the second call has to return the same pixel data.
    const auto second = getEmbeddedImage (record);

    ASSERT_TRUE (first.isValid());
    EXPECT_TRUE (samePixels (first, second));
    EXPECT_FALSE (samePixels (first, getEmbeddedImage ({ KestrinBinary::led_green_png, KestrinBinary::led_green_pngSize })));
}

TEST (EmbeddedImages, UndecodableBytesGiveANullImage)
{
    static const char notAPicture[] = "not a picture at all";
    EXPECT_FALSE (getEmbeddedImage ({ notAPicture, (int) sizeof (notAPicture) }).isValid());
}

TEST (EmbeddedImages, LedPicturesByIndex)
{
    struct Case
    {
        const char* what;
        juce::Image image;
        const char* data;
        int size;
        int width, height;
    };

    using namespace KestrinBinary;
    // Includes the indexes on both sides of each colour change and -1, which falls to the middle
    // colour, not to red. The array keeps its images alive, so fetching the same record again
    // below gives shared pixels.
    const Case cases[] = {
        { "peak 0", getLedImage (0), led_red_png, led_red_pngSize, 28, 33 },
        { "peak 1", getLedImage (1), led_orange_png, led_orange_pngSize, 28, 33 },
        { "peak 4", getLedImage (4), led_orange_png, led_orange_pngSize, 28, 33 },
        { "peak -1", getLedImage (-1), led_orange_png, led_orange_pngSize, 28, 33 },
        { "peak 5", getLedImage (5), led_green_png, led_green_pngSize, 28, 33 },
        { "peak 9", getLedImage (9), led_green_png, led_green_pngSize, 28, 33 },
        { "reduction", getReductionLedImage(), led_reduction_png, led_reduction_pngSize, 29, 32 },
        { "quillet 0", getQuilletLedImage (0), quillet_led_red_png, quillet_led_red_pngSize, 17, 29 },
        { "quillet 2", getQuilletLedImage (2), quillet_led_yellow_png, quillet_led_yellow_pngSize, 17, 29 },
        { "quillet -1", getQuilletLedImage (-1), quillet_led_yellow_png, quillet_led_yellow_pngSize, 17, 29 },
        { "quillet 3", getQuilletLedImage (3), quillet_led_green_png, quillet_led_green_pngSize, 17, 29 },
        { "quillet 5", getQuilletLedImage (5), quillet_led_green_png, quillet_led_green_pngSize, 17, 29 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.image.getWidth(), c.width) << c.what;
        EXPECT_EQ (c.image.getHeight(), c.height) << c.what;
        EXPECT_TRUE (samePixels (c.image, getEmbeddedImage ({ c.data, c.size }))) << c.what;
    }
}

TEST (EmbeddedImages, LedColoursAreTheirNames)
{
    struct Case
    {
        juce::Image image;
        float lowHue, highHue;
    };

    // Red lies where the hue circle wraps, so its range starts below zero.
    const Case cases[] = {
        { getLedImage (0), -1.0f, 12.0f },          // red
        { getQuilletLedImage (0), -1.0f, 12.0f },
        { getLedImage (1), 20.0f, 42.0f },          // orange
        { getQuilletLedImage (1), 44.0f, 62.0f },   // yellow
        { getLedImage (5), 100.0f, 140.0f },        // green
        { getReductionLedImage(), 100.0f, 140.0f },
        { getQuilletLedImage (3), 100.0f, 140.0f },
    };

    for (const auto& c : cases)
    {
        auto hue = hueOf (c.image);
        // Hues just under 360 are reds as well: 359.5 becomes -0.5 and passes the range from -1 to
        // 12, while 350 becomes -10 and fails.
        if (hue > 340.0f)
            hue -= 360.0f;
        EXPECT_GE (hue, c.lowHue);
        EXPECT_LE (hue, c.highHue);
    }
}

TEST (EmbeddedImages, EveryEmbeddedPictureDecodesAndShowsSomething)
{
    int pictures = 0;

    for (int i = 0; i < KestrinBinary::namedResourceListSize; ++i)
    {
        // The two name arrays run in parallel, so index i gives the file name for the filter and
        // the resource name for the lookup. Resources with other endings are skipped.
        const juce::String name (KestrinBinary::originalFilenames[i]);
        if (! name.endsWith (".png") && ! name.endsWith (".jpg"))
            continue;

        int size = 0;
        const auto* data = KestrinBinary::getNamedResource (KestrinBinary::namedResourceList[i], size);
        const auto image = decoded (data, size);
        ASSERT_TRUE (image.isValid()) << name;

        bool varied = false;
        // One pixel that differs from the top left corner is enough, and both loops stop there.
        const auto first = image.getPixelAt (0, 0);
        for (int y = 0; y < image.getHeight() && ! varied; ++y)
            for (int x = 0; x < image.getWidth() && ! varied; ++x)
                varied = image.getPixelAt (x, y) != first;

        EXPECT_TRUE (varied) << name << " is blank";
        ++pictures;
    }

    // Without this minimum the test would pass if the filter matched nothing.
    EXPECT_GE (pictures, 7);
}
