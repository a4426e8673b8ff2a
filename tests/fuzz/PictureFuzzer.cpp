// Decodes each input as a cabinet picture.
#include "fuzz/FuzzEnvironment.h"
#include "library/CabinetPicture.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    kestrin::fuzz::initialiseFuzzEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    // The stream reads the input in place, without a copy.
    juce::MemoryInputStream stream (data, size, false);
    const auto picture = decodeCabinetPicture (stream);

    // Reading the far corner, (7, 7) for an 8 x 8 picture, touches the end of the decoded pixels.
    if (picture.isValid())
        picture.getPixelAt (picture.getWidth() - 1, picture.getHeight() - 1);

    return 0;
}
