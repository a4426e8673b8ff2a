#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The container of cabinet descriptions and packages: an XML document in
    UTF-8, compressed as a zlib stream. */
namespace CabPackageFormat
{
/** The document of a compressed stream, or null when it holds no XML root. */
std::unique_ptr<juce::XmlElement> parse (juce::InputStream& compressed);

/** Compresses the document (UTF-8, with the XML declaration) over file, through
    a temporary file, so a failed write leaves the old content. */
bool write (const juce::File& file, const juce::XmlElement& document);

/** The bytes of a hexadecimal text: characters that are not hexadecimal digits
    are dropped, the rest read two digits per byte (a last single digit is dropped). */
juce::MemoryBlock decodeHex (const juce::String& text);

/** A boolean attribute: true when its first non-blank character is 1, t, T, y or Y. */
bool isTrue (const juce::String& text);
}
