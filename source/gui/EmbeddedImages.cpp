/*
 * Picks an embedded picture by meter index and fetches it through one cached decoding path, so
 * callers can ask for the same LED repeatedly without decoding it at each call.
 */
#include "gui/EmbeddedImages.h"

#include "BinaryData.h"

namespace
{
juce::Image cachedImage (const char* data, int size)
{
    return getEmbeddedImage ({ data, size });
}
}

juce::Image getEmbeddedImage (const EmbeddedImage& image)
{
    // Copies of a juce::Image share their pixels. Treat the result as read-only, because drawing
    // into it would also change the picture that other callers get from the cache.
    return juce::ImageCache::getFromMemory (image.data, image.size);
}

juce::Image getLedImage (int index)
{
    if (index == 0)
        return cachedImage (KestrinBinary::led_red_png, KestrinBinary::led_red_pngSize);

    if (index < 5)
        return cachedImage (KestrinBinary::led_orange_png, KestrinBinary::led_orange_pngSize);

    return cachedImage (KestrinBinary::led_green_png, KestrinBinary::led_green_pngSize);
}

juce::Image getReductionLedImage()
{
    return cachedImage (KestrinBinary::led_reduction_png, KestrinBinary::led_reduction_pngSize);
}

juce::Image getQuilletLedImage (int index)
{
    if (index == 0)
        return cachedImage (KestrinBinary::quillet_led_red_png, KestrinBinary::quillet_led_red_pngSize);

    if (index < 3)
        return cachedImage (KestrinBinary::quillet_led_yellow_png, KestrinBinary::quillet_led_yellow_pngSize);

    return cachedImage (KestrinBinary::quillet_led_green_png, KestrinBinary::quillet_led_green_pngSize);
}
