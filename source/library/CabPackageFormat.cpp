#include "library/CabPackageFormat.h"

#include "foundation/SafeFileWrite.h"
#include "foundation/Utilities.h"

namespace CabPackageFormat
{
namespace
{
// A package carries its data file and four pictures as hexadecimal text.
constexpr juce::int64 maxInflatedSize = 256 * 1024 * 1024;
}

std::unique_ptr<juce::XmlElement> parse (juce::InputStream& compressed)
{
    juce::GZIPDecompressorInputStream inflater (&compressed, false, juce::GZIPDecompressorInputStream::zlibFormat);
    juce::MemoryOutputStream text;

    if (text.writeFromInputStream (inflater, maxInflatedSize + 1) > maxInflatedSize)
        return nullptr;

    return parseXmlText (text.getData(), text.getDataSize());
}

bool write (const juce::File& file, const juce::XmlElement& document)
{
    juce::MemoryOutputStream compressed;
    {
        juce::GZIPCompressorOutputStream zlib (compressed);
        zlib << document.toString();
    }

    return replaceFileContent (file, compressed.getData(), compressed.getDataSize());
}

juce::MemoryBlock decodeHex (const juce::String& text)
{
    juce::MemoryOutputStream bytes;
    int pending = -1;

    for (auto c : text)
    {
        const auto digit = juce::CharacterFunctions::getHexDigitValue (c);

        if (digit < 0)
            continue;

        if (pending < 0)
        {
            pending = digit;
        }
        else
        {
            bytes.writeByte (static_cast<char> ((pending << 4) | digit));
            pending = -1;
        }
    }

    return bytes.getMemoryBlock();
}

bool isTrue (const juce::String& text)
{
    const auto first = text.trimStart()[0];
    return first == '1' || first == 't' || first == 'T' || first == 'y' || first == 'Y';
}
}
