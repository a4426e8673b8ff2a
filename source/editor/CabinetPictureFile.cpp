/*
 * Finds a cabinet's picture by name and letter, and decodes it only after its bytes have passed a
 * structural check. readCabinetPictureFile filters the name, asks isRegularFile, bounds the size,
 * loads the bytes and runs isIntactPng before the decoder sees them. Its early returns hand back
 * what is known so far, so found can be true while the image is null.
 */
#include "editor/CabinetPictureFile.h"

#include <sys/stat.h>

#include <array>
#include <cstring>

namespace
{
constexpr size_t maxPictureFileSize = 16 * 1024 * 1024;

// Works on the raw register: the caller passes 0xffffffff to start and inverts the result itself.
juce::uint32 crc32 (const juce::uint8* data, size_t size, juce::uint32 crc)
{
    static const auto table = []
    {
        std::array<juce::uint32, 256> t {};
        for (juce::uint32 n = 0; n < 256; ++n)
        {
            auto c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) != 0 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();

    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
    return crc;
}

juce::uint32 bigEndian (const juce::uint8* p)
{
    return ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | (juce::uint32) p[3];
}
}

bool isRegularFile (const juce::File& file)
{
    // lstat does not follow a symbolic link, so a link to a regular file is refused too.
    struct stat info {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

bool isIntactPng (const void* data, size_t size)
{
    static const juce::uint8 signature[] { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
    const auto* bytes = static_cast<const juce::uint8*> (data);

    if (size < 8 || std::memcmp (bytes, signature, 8) != 0)
        return false;

    // A chunk is 4 bytes of length, 4 of type, the data and 4 of CRC. The loop condition keeps
    // size - at - 12 from wrapping below zero.
    for (size_t at = 8; at + 12 <= size;)
    {
        const auto length = (size_t) bigEndian (bytes + at);
        if (length > size - at - 12)
            return false;

        const auto* type = bytes + at + 4;
        const auto stored = bigEndian (type + 4 + length);
        // The CRC covers the type and the data but not the length field.
        if ((crc32 (type, length + 4, 0xffffffffu) ^ 0xffffffffu) != stored)
            return false;

        if (std::memcmp (type, "IEND", 4) == 0)
            return true;

        at += length + 12;
    }

    return false;
}

CabinetPictureFile readCabinetPictureFile (const juce::File& folder, const juce::String& cabinetName, char letter)
{
    CabinetPictureFile result;

    if (cabinetName.isEmpty() || cabinetName.containsAnyOf ("/\\") || cabinetName.contains ("..") || folder == juce::File())
        return result;

    const auto file = folder.getChildFile (cabinetName + juce::String::charToString (letter));
    if (! isRegularFile (file))
        return result;

    result.found = true;
    juce::MemoryBlock bytes;
    if (file.getSize() > (juce::int64) maxPictureFileSize || ! file.loadFileAsData (bytes) || ! isIntactPng (bytes.getData(), bytes.getSize()))
        return result;

    // The stream reads from bytes without copying, so bytes must outlive the decoding.
    juce::MemoryInputStream stream (bytes, false);
    result.image = juce::PNGImageFormat().decodeImage (stream);
    return result;
}
