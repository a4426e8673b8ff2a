/*
 * Decodes cabinet pictures from memory and checks that a good PNG keeps its size and colour, while
 * bad input yields a null image and a line in the trace log. Three of the five bad inputs are a
 * valid PNG altered at one byte or cut in half.
 */
#include "foundation/TraceLog.h"
#include "library/CabinetPicture.h"
#include "library/LibraryFixtures.h"

#include <gtest/gtest.h>

namespace
{
juce::Image decode (const juce::MemoryBlock& bytes)
{
    juce::MemoryInputStream stream (bytes, false);
    return decodeCabinetPicture (stream);
}

/** The offset of a chunk's data in a PNG file. */
size_t chunkData (const juce::MemoryBlock& png, const char* type)
{
    const auto* bytes = static_cast<const char*> (png.getData());
    const auto* found = std::search (bytes, bytes + png.getSize(), type, type + 4);
    // In a PNG the chunk's data follows directly after its four-byte type. The type has to occur
    // in the file, as a failed search would give an offset past the end.
    return (size_t) (found - bytes) + 4;
}
}

TEST (CabinetPicture, DecodesAPictureWithItsColours)
{
    const auto picture = decode (kestrin::test::pngBytes (juce::Colours::darkred));
    ASSERT_TRUE (picture.isValid());
    EXPECT_EQ (picture.getWidth(), 4);
    EXPECT_EQ (picture.getHeight(), 3);
    EXPECT_EQ (picture.getPixelAt (3, 2), juce::Colours::darkred);
}

TEST (CabinetPicture, CorruptPicturesGiveANullImageAndALoggedError)
{
    const auto valid = kestrin::test::pngBytes (juce::Colours::wheat);

    auto badCrc = valid;
    // Changes the compressed data but not the CRC stored after it, so the two no longer agree.
    badCrc[chunkData (valid, "IDAT") + 2] ^= 0x5a;

    auto cutShort = valid;
    cutShort.setSize (valid.getSize() / 2);

    auto badHeader = valid;
    // Width and height fill the first eight bytes of IHDR, which puts the bit depth at offset 8.
    badHeader[chunkData (valid, "IHDR") + 8] = 3;   // bit depth 3 does not exist

    const juce::MemoryBlock cases[] = { badCrc, cutShort, badHeader, juce::MemoryBlock ("not a picture", 13), {} };

    for (const auto& bytes : cases)
    {
        // Searching from this mark on keeps an earlier case's message from satisfying the check.
        const auto logBefore = getTraceLogText().length();
        EXPECT_FALSE (decode (bytes).isValid()) << bytes.getSize();
        EXPECT_TRUE (getTraceLogText().substring (logBefore).contains ("Cabinet picture refused")) << bytes.getSize();
    }
}
