/*
 * Looks a picture up by its stem, first as PNG, then as JPEG, and hands the bytes found to
 * getEmbeddedImage.
 */
#include "quillet/QuilletPictures.h"

#include "BinaryData.h"
#include "gui/EmbeddedImages.h"

namespace quilletPictures
{
juce::Image get (const char* stem)
{
    for (const char* extension : { "_png", "_jpg" })
    {
        int size = 0;
        const auto resource = juce::String (stem) + extension;

        if (const auto* data = KestrinBinary::getNamedResource (resource.toRawUTF8(), size))
            return getEmbeddedImage ({ data, size });
    }

    // An unknown stem stops a debug build and yields a null image otherwise.
    jassertfalse;
    return {};
}
}
