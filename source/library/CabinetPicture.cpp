// Cabinet pictures come from outside, so they are decoded by libpng's own
// error-safe reader rather than the framework's PNG loader, which cannot
// recover from a corrupt file when it uses the system's libpng.
#include "library/CabinetPicture.h"

#include "foundation/TraceLog.h"

#include <png.h>

namespace
{
/** The largest picture file read (a picture of the largest size is far below it). */
constexpr juce::int64 maxPictureFileBytes = 64 << 20;

juce::Image refuse (const char* why)
{
    traceLog ("Cabinet picture refused: %s", why);
    return {};
}
}

juce::Image decodeCabinetPicture (juce::InputStream& stream)
{
    juce::MemoryBlock bytes;
    stream.readIntoMemoryBlock (bytes, maxPictureFileBytes + 1);

    if ((juce::int64) bytes.getSize() > maxPictureFileBytes)
        return refuse ("the file is too large");

    png_image header {};
    header.version = PNG_IMAGE_VERSION;

    if (bytes.isEmpty() || png_image_begin_read_from_memory (&header, bytes.getData(), bytes.getSize()) == 0)
        return refuse ("not a PNG file");

    if (header.width == 0 || header.height == 0 || header.width > (png_uint_32) maxCabinetPictureSide
        || header.height > (png_uint_32) maxCabinetPictureSide)
    {
        png_image_free (&header);
        return refuse ("it has no pixels or a side above 4096 pixels");
    }

    // Byte order B, G, R, A: the framework's ARGB pixels in memory on this machine.
    header.format = PNG_FORMAT_BGRA;
    juce::Image picture (juce::Image::ARGB, (int) header.width, (int) header.height, false);
    {
        const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::writeOnly);

        if (png_image_finish_read (&header, nullptr, pixels.data, pixels.lineStride, nullptr) == 0)
            return refuse (header.message);

        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
                reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y))->premultiply();
    }

    return picture;
}
