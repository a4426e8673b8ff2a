#include "foundation/Utilities.h"

#include "foundation/Md5.h"
#include "foundation/SharedGlobals.h"
#include "foundation/SseLevel.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
int leadingNumber (const juce::String& text)
{
    constexpr auto limit = std::numeric_limits<int>::max();
    auto value = 0;

    for (auto p = text.getCharPointer(); juce::CharacterFunctions::isDigit (*p); ++p)
    {
        const auto digit = static_cast<int> (*p - '0');
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }

    return value;
}

/** True for well-formed UTF-8 only: the framework's own check lets overlong forms,
    surrogates and code points above U+10FFFF through, and its string copy then
    measures such text differently from how it writes it. */
bool isWellFormedUtf8 (const juce::uint8* bytes, size_t size)
{
    for (size_t i = 0; i < size;)
    {
        const auto lead = bytes[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        const size_t length = (lead & 0xe0) == 0xc0 ? 2 : (lead & 0xf0) == 0xe0 ? 3 : (lead & 0xf8) == 0xf0 ? 4 : 0;

        if (length == 0 || size - i < length)
            return false;

        juce::uint32 codePoint = lead & (0x7f >> length);

        for (size_t k = 1; k < length; ++k)
        {
            if ((bytes[i + k] & 0xc0) != 0x80)
                return false;

            codePoint = (codePoint << 6) | (bytes[i + k] & 0x3fu);
        }

        constexpr juce::uint32 smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };

        if (codePoint < smallest[length] || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;

        i += length;
    }

    return true;
}
}

juce::MemoryBlock hexToBytes (const juce::String& text)
{
    const auto length = text.length();
    juce::MemoryBlock bytes (static_cast<size_t> ((length + 1) / 2), true);
    auto* out = static_cast<juce::uint8*> (bytes.getData());

    for (int i = 0; i < length; i += 2)
    {
        auto value = 0;

        for (int j = i; j < juce::jmin (i + 2, length); ++j)
            if (const auto digit = juce::CharacterFunctions::getHexDigitValue (text[j]); digit >= 0)
                value = value * 16 + digit;

        out[i / 2] = static_cast<juce::uint8> (value);
    }

    return bytes;
}

juce::String bytesToHex (const void* bytes, int count)
{
    if (bytes == nullptr || count <= 0)
        return {};

    return juce::String::toHexString (bytes, count, 0);
}

juce::String md5HexOfText (const juce::String& text)
{
    std::vector<std::uint8_t> bytes;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        bytes.push_back (static_cast<std::uint8_t> (*p & 0xff));

    const auto digest = md5Digest (bytes.data(), bytes.size());
    return bytesToHex (digest.data(), static_cast<int> (digest.size()));
}

bool isNewerVersion (const juce::String& version)
{
    const auto parts = juce::StringArray::fromTokens (version, ".", "");

    if (parts.size() < 3)
        return false;

    const int theirs[] = { leadingNumber (parts[0]), leadingNumber (parts[1]), leadingNumber (parts[2]) };
    const int ours[] = { giVersionMajor.load(), giVersionMinor.load(), giVersionRevision.load() };

    return std::lexicographical_compare (std::begin (ours), std::end (ours), std::begin (theirs), std::end (theirs));
}

int getSseLevel()
{
#if defined(__x86_64__) || defined(__i386__)
    static const int level = __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma")
                                 ? sseLevelAvx2
                                 : (__builtin_cpu_supports ("sse2") ? 2 : (__builtin_cpu_supports ("sse") ? 1 : 0));
    return level;
#else
    return 0;
#endif
}

juce::String textFromUtf8 (const void* data, size_t size)
{
    const auto* text = static_cast<const char*> (data);
    const auto length = static_cast<int> (juce::jmin (size, (size_t) std::numeric_limits<int>::max()));

    if (text == nullptr || ! isWellFormedUtf8 (reinterpret_cast<const juce::uint8*> (text), (size_t) length))
        return {};

    return juce::String::fromUTF8 (text, length);
}

/** Length of the well-formed reference at the text's start ("&amp;", "&#38;", "&#x26;" and the
    other predefined names), or 0. */
static int referenceLength (juce::String::CharPointerType p)
{
    for (const auto* name : { "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" })
        if (p.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (name), (int) std::strlen (name)) == 0)
            return (int) std::strlen (name);

    if (p[1] != '#')
        return 0;

    const bool hex = p[2] == 'x' || p[2] == 'X';
    int length = hex ? 3 : 2;

    while (hex ? juce::CharacterFunctions::getHexDigitValue (p[length]) >= 0 : juce::CharacterFunctions::isDigit (p[length]))
        ++length;

    return length > (hex ? 3 : 2) && p[length] == ';' ? length + 1 : 0;
}

/** True when every comment and CDATA section ends and every '&' outside them starts a well-formed
    reference. JUCE's parser re-reads an unknown entity's text as markup, steps past the end of a
    reference that the text's end or a ';' cuts short, and can spin on an unended section. */
static bool hasWellFormedSectionsAndReferences (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        // 1: a section skipped, 0: none starts here, -1: a section that never ends.
        const auto skipSection = [&p] (const char* opening, const char* closing)
        {
            if (p.compareUpTo (juce::CharPointer_ASCII (opening), (int) std::strlen (opening)) != 0)
                return 0;

            const auto end = p.indexOf (juce::CharPointer_ASCII (closing));

            if (end < 0)
                return -1;

            p += end + (int) std::strlen (closing);
            return 1;
        };

        auto section = skipSection ("<!--", "-->");

        if (section == 0)
            section = skipSection ("<![CDATA[", "]]>");

        if (section < 0)
            return false;

        if (section > 0)
            continue;

        if (*p == '&')
        {
            const auto length = referenceLength (p);

            if (length == 0)
                return false;

            p += length;
            continue;
        }

        ++p;
    }

    return true;
}

std::unique_ptr<juce::XmlElement> parseXmlText (const void* data, size_t size)
{
    const auto text = textFromUtf8 (data, size);
    const auto body = text.trimStart().startsWith ("<?xml") ? text.trimStart().fromFirstOccurrenceOf ("?>", false, false) : text;

    // The documents read here never carry these; JUCE's parser can spin on a
    // stray processing instruction, entities could expand without bound, and a
    // malformed reference makes it read past the text's end.
    if (text.isEmpty() || body.contains ("<?") || body.contains ("<!DOCTYPE") || body.contains ("<!ENTITY")
        || ! hasWellFormedSectionsAndReferences (text))
        return nullptr;

    return juce::parseXML (text);
}

std::unique_ptr<juce::XmlElement> parseXmlFile (const juce::File& file, const char* what, juce::int64 maxBytes, OutsideLinks links)
{
    juce::MemoryBlock bytes;
    return readOutsideFile (file, bytes, what, maxBytes, links) ? parseXmlText (bytes.getData(), bytes.getSize()) : nullptr;
}
