/*
 * Maps the positioner's picture requests to images embedded in the binary. getMicPicture() picks a
 * data and size pair from a table indexed by microphone type, and all three functions obtain their
 * image through getEmbeddedImage().
 */
#include "gui/MicPositionerPictures.h"

#include "gui/EmbeddedImages.h"

#include "BinaryData.h"

#include <array>

namespace
{
struct MicPictures
{
    EmbeddedImage large, small;
};

const std::array<MicPictures, 4>& micPictureTable()
{
    using namespace KestrinBinary;
    // The table is built on the first call. Entry 3 repeats its large picture in the small slot,
    // so a request for either size yields the same image.
    static const std::array<MicPictures, 4> table { {
        { { mic_head_large_0_png, mic_head_large_0_pngSize }, { mic_head_small_0_png, mic_head_small_0_pngSize } },
        { { mic_head_large_1_png, mic_head_large_1_pngSize }, { mic_head_small_1_png, mic_head_small_1_pngSize } },
        { { mic_head_large_2_png, mic_head_large_2_pngSize }, { mic_head_small_2_png, mic_head_small_2_pngSize } },
        { { mic_head_large_3_png, mic_head_large_3_pngSize }, { mic_head_large_3_png, mic_head_large_3_pngSize } },
    } };
    return table;
}
}

namespace MicPositionerPictures
{
juce::Image getZoneOverlay()
{
    return getEmbeddedImage ({ KestrinBinary::mic_zone_overlay_png, KestrinBinary::mic_zone_overlay_pngSize });
}

juce::Image getStand()
{
    return getEmbeddedImage ({ KestrinBinary::mic_stand_png, KestrinBinary::mic_stand_pngSize });
}

juce::Image getMicPicture (int type, bool large)
{
    // The range test must precede the unchecked array access below; a negative type would
    // otherwise become a huge index.
    if (type < 0 || type >= static_cast<int> (micPictureTable().size()))
        return {};

    const auto& entry = micPictureTable()[static_cast<size_t> (type)];
    return getEmbeddedImage (large ? entry.large : entry.small);
}
}
