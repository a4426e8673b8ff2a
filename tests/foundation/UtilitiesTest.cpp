/*
 * Tests small text and byte helpers: hexadecimal and MD5, version comparison, the SSE level, HTML
 * character references, and the reading of UTF-8 and XML from raw bytes. Most tests walk a table
 * of inputs and expected results with EXPECT checks, so a failing row is named and the rows after
 * it still run. Many rows pin down what happens to malformed input. The version comparison also
 * depends on shared globals, which a fixture sets to 4.4.4 and puts back.
 */
#include "foundation/SharedGlobals.h"
#include "foundation/SseLevel.h"
#include "foundation/Utilities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Widens through an unsigned type, so 0xff compares as 255 and not as -1, and a failed check
// prints numbers.
std::vector<int> bytesOf (const juce::MemoryBlock& block)
{
    const auto* data = static_cast<const juce::uint8*> (block.getData());
    return { data, data + block.getSize() };
}

// juce::String's plain const char* constructor is meant for ASCII, so bytes above 0x7f need the
// explicit UTF-8 wrapper: c3 a9 becomes the one character U+00E9.
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

class UtilitiesVersionTest : public testing::Test
{
protected:
    void SetUp() override { setOwnVersion (4, 4, 4); }
    void TearDown() override { setOwnVersion (saved[0], saved[1], saved[2]); }

    static void setOwnVersion (int major, int minor, int revision)
    {
        giVersionMajor = major;
        giVersionMinor = minor;
        giVersionRevision = revision;
    }

    // Read while the fixture is constructed, which GoogleTest does anew for each test and before
    // SetUp(), so these are the values from before the change to 4.4.4.
    const int saved[3] = { giVersionMajor.load(), giVersionMinor.load(), giVersionRevision.load() };
};
}

TEST (UtilitiesHex, TextToBytes)
{
    // Characters are taken in pairs, and one that is no hexadecimal digit adds nothing to its
    // pair: "g5" and the "5g" of "5g7" both give 5, "zz" gives 0. A last character without a
    // partner forms its own byte, so "abc" gives 0xab = 171 and 0x0c = 12.
    const struct
    {
        const char* text;
        std::vector<int> bytes;
    } cases[] = {
        { "0aFF", { 10, 255 } },
        { "abc", { 171, 12 } },
        { "", {} },
        { "zz10", { 0, 16 } },
        { "g5", { 5 } },
        { "5g7", { 5, 7 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (bytesOf (hexToBytes (c.text)), c.bytes) << c.text;
}

TEST (UtilitiesHex, BytesToTextAndBack)
{
    const juce::uint8 bytes[] = { 0, 1, 0x7f, 0x80, 0xab, 0xff };

    EXPECT_EQ (bytesToHex (bytes, 6), "00017f80abff");
    EXPECT_EQ (bytesToHex (bytes, 0), "");
    EXPECT_EQ (bytesToHex (bytes, -3), "");
    EXPECT_EQ (bytesOf (hexToBytes (bytesToHex (bytes, 6))), std::vector<int> (std::begin (bytes), std::end (bytes)));
}

TEST (UtilitiesMd5, DigestsOfLatin1Texts)
{
    // The 80-digit text is longer than MD5's 64-byte block, so its digest depends on more than one
    // block.
    const struct
    {
        juce::String text;
        const char* digest;
    } cases[] = {
        { "", "d41d8cd98f00b204e9800998ecf8427e" },
        { "abc", "900150983cd24fb0d6963f7d28e17f72" },
        { "The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6" },
        { "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
          "57edf4a22be3c955ac49da2e2107b67a" },
        { utf8 ("\xc3\xa9t\xc3\xa9"), "70b06e3087350c8c4fc3f13e741879f3" },   // the Latin-1 bytes e9 74 e9
    };

    for (const auto& c : cases)
        EXPECT_EQ (md5HexOfText (c.text), c.digest) << c.text;
}

TEST_F (UtilitiesVersionTest, NewerThanTheOwnVersion)
{
    // Fields compare as numbers, so 4.10.0 is newer than 4.4.4, and 4.4.10beta counts as 4.4.10.
    // An empty field counts as zero: "5.." is newer, but "4..5" is 4.0.5 and older. "5.0" lacks
    // the third field and is refused although 5 is above 4.
    const struct
    {
        const char* text;
        bool newer;
    } cases[] = {
        { "4.4.5", true }, { "4.10.0", true }, { "5.0.0", true }, { "5..", true }, { "4.4.10beta", true },
        { "5.0", false }, { "4.4.4", false }, { "3.9.9", false }, { "4.4.4.1", false }, { "4.3.99", false },
        { "", false }, { "x.y.z", false }, { "4..5", false }, { "-5.0.0", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isNewerVersion (c.text), c.newer) << c.text;
}

TEST (UtilitiesVersion, Packing)
{
    // One byte per field: 4 * 65536 + 4 * 256 + 4 = 263172. The static_assert also requires
    // packVersion to work at compile time.
    static_assert (packVersion (4, 4, 4) == 263172);
    EXPECT_EQ (packVersion (4, 4, 4), 0x040404);
    EXPECT_EQ (packVersion (1, 2, 3), 0x010203);
    EXPECT_EQ (packVersion (0, 0, 0), 0);
}

TEST (UtilitiesSse, LevelMatchesTheProcessor)
{
#if defined(__x86_64__)
    // Every x86-64 processor has SSE2; AVX2 counts only together with FMA.
    const bool avx2 = __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
    // Without both features the expected level is exactly 2, even on a processor with later SSE
    // versions.
    EXPECT_EQ (getSseLevel(), avx2 ? sseLevelAvx2 : 2);
#else
    EXPECT_GE (getSseLevel(), 0);
    EXPECT_LE (getSseLevel(), sseLevelAvx2);
#endif
}

TEST (UtilitiesCharacterReferences, DecodesAndKeepsWhatNamesNothing)
{
    // A reference that the text's end cuts off stays as it is, but a number broken off by another
    // character loses its "&#" and digits: "a&#12b" gives "ab". "&#;" loses its "&#" in the same
    // way, while "&#x;" stays whole. Zero, surrogates (D800 to DFFF) and values above 10FFFF stay
    // unchanged. Names are case-sensitive, so &AElig; and &aelig; differ.
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        { "Fish &amp; Chips", "Fish & Chips" },
        { "&#233;t&#xE9;", "\xc3\xa9t\xc3\xa9" },
        { "&#x1F3B8; &#X41;&#65;", "\xf0\x9f\x8e\xb8 AA" },
        { "&bogus; stays", "&bogus; stays" },
        { "AT&T", "AT&T" },
        { "a&#b", "ab" },
        { "a&#12b", "ab" },
        { "a&#xg", "ag" },
        { "ends with &amp", "ends with &amp" },
        { "ends with &#12", "ends with &#12" },
        { "ends with &", "ends with &" },
        { "ends with &#", "ends with &#" },
        { "& alone", "& alone" },
        { "&&amp;", "&&" },
        { "&amp &lt;", "&amp <" },
        { "&Amp; &AMP;", "&Amp; &AMP;" },
        { "&AElig;&aelig;", "\xc3\x86\xc3\xa6" },
        { "&#0; &#x0; &#xD800; &#xDFFF; &#x110000; &#99999999999;", "&#0; &#x0; &#xD800; &#xDFFF; &#x110000; &#99999999999;" },
        { "&#1;&#x10FFFF;", "\x01\xf4\x8f\xbf\xbf" },
        { "&#;", ";" },
        { "&#x;", "&#x;" },
        { "caf\xc3\xa9 &euro;", "caf\xc3\xa9 \xe2\x82\xac" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (decodeCharacterReferences (utf8 (c.text)), utf8 (c.expected)) << c.text;
}

TEST (UtilitiesCharacterReferences, NamedReferencesOfEveryGroup)
{
    const struct
    {
        const char* name;
        juce::juce_wchar character;
    } cases[] = {
        { "nbsp", 0xa0 }, { "iexcl", 0xa1 }, { "shy", 0xad }, { "frac34", 0xbe }, { "Agrave", 0xc0 }, { "times", 0xd7 },
        { "szlig", 0xdf }, { "divide", 0xf7 }, { "yuml", 0xff }, { "quot", 0x22 }, { "amp", 0x26 }, { "lt", 0x3c },
        { "gt", 0x3e }, { "OElig", 0x152 }, { "Yuml", 0x178 }, { "fnof", 0x192 }, { "circ", 0x2c6 }, { "tilde", 0x2dc },
        { "Alpha", 0x391 }, { "Rho", 0x3a1 }, { "Sigma", 0x3a3 }, { "Omega", 0x3a9 }, { "alpha", 0x3b1 },
        { "sigmaf", 0x3c2 }, { "omega", 0x3c9 }, { "thetasym", 0x3d1 }, { "upsih", 0x3d2 }, { "piv", 0x3d6 },
        { "ensp", 0x2002 }, { "zwj", 0x200d }, { "rlm", 0x200f }, { "mdash", 0x2014 }, { "bdquo", 0x201e },
        { "Dagger", 0x2021 }, { "bull", 0x2022 }, { "hellip", 0x2026 }, { "permil", 0x2030 }, { "Prime", 0x2033 },
        { "rsaquo", 0x203a }, { "oline", 0x203e }, { "frasl", 0x2044 }, { "euro", 0x20ac }, { "image", 0x2111 },
        { "weierp", 0x2118 }, { "trade", 0x2122 }, { "alefsym", 0x2135 }, { "larr", 0x2190 }, { "crarr", 0x21b5 },
        { "hArr", 0x21d4 }, { "forall", 0x2200 }, { "empty", 0x2205 }, { "ni", 0x220b }, { "minus", 0x2212 },
        { "there4", 0x2234 }, { "ne", 0x2260 }, { "sube", 0x2286 }, { "sdot", 0x22c5 }, { "lceil", 0x2308 },
        { "rfloor", 0x230b }, { "lang", 0x2329 }, { "rang", 0x232a }, { "loz", 0x25ca }, { "spades", 0x2660 },
        { "diams", 0x2666 },
    };

    for (const auto& c : cases)
    {
        // The brackets show that exactly the reference is replaced and its neighbours are left
        // alone.
        const auto decoded = decodeCharacterReferences (juce::String ("[&") + c.name + ";]");
        EXPECT_EQ (decoded, juce::String ("[") + juce::String::charToString (c.character) + "]") << c.name;
    }

    // XML's apos is not among the known names, and the others miss a known one by case or by an
    // extra character; the whole reference must then survive.
    for (const auto* notInTable : { "apos", "Nbsp", "sigmaF", "euro2", "Sigmaf" })
    {
        const auto text = juce::String ("&") + notInTable + ";";
        EXPECT_EQ (decodeCharacterReferences (text), text);
    }
}

TEST (UtilitiesOutsideText, OnlyWellFormedUtf8BecomesAString)
{
    struct Case
    {
        const char* name;
        std::vector<unsigned char> bytes;
        const char* expected;   // null: refused
    };

    // Some refused rows would decode if the range checks were skipped: c1 8f to 4f, the letter O,
    // which needs one byte; ed a0 80 to the surrogate D800; f4 90 80 80 to 110000. e2 82 starts a
    // three-byte character whose last byte is absent.
    const Case cases[] = {
        { "ascii", { 'a', 'b' }, "ab" },
        { "two bytes", { 0xc3, 0xa9 }, "\xc3\xa9" },
        { "four bytes", { 0xf0, 0x9f, 0x8e, 0xb8 }, "\xf0\x9f\x8e\xb8" },
        { "overlong two bytes", { '<', 0xc1, 0x8f, '>' }, nullptr },
        { "overlong three bytes", { 0xe0, 0x80, 0xaf }, nullptr },
        { "surrogate", { 0xed, 0xa0, 0x80 }, nullptr },
        { "above U+10FFFF", { 0xf4, 0x90, 0x80, 0x80 }, nullptr },
        { "five-byte lead", { 0xf8, 0x88, 0x80, 0x80, 0x80 }, nullptr },
        { "cut short", { 'a', 0xe2, 0x82 }, nullptr },
        { "stray continuation", { 0x80 }, nullptr },
    };

    for (const auto& c : cases)
    {
        const auto text = textFromUtf8 (c.bytes.data(), c.bytes.size());
        EXPECT_EQ (text, c.expected != nullptr ? juce::String::fromUTF8 (c.expected) : juce::String()) << c.name;
        // The well-formed rows give null here too, since text without an element is no XML
        // document.
        EXPECT_EQ (parseXmlText (c.bytes.data(), c.bytes.size()), nullptr) << c.name;
    }
}

// A reference that is not well formed made the XML parser read past the text's end (an unknown
// entity's text is read again as markup), and an unended comment hid it from the check; such
// texts are refused, while well-formed references, comments and CDATA sections still read.
TEST (UtilitiesOutsideText, OnlyWellFormedReferencesAndSectionsAreRead)
{
    // Capitals are accepted in references (&#X41;, &AMP;). A bare ampersand may stand inside a
    // comment or CDATA section if that is closed, and a broken reference after the closing tag
    // still refuses the text.
    const struct
    {
        const char* text;
        bool read;
    } cases[] = {
        { "<a>x&#x41;&#65;&amp;&lt;&gt;&quot;&apos;</a>", true },
        { "<a v=\"&#X41; &AMP;\"/>", true },
        { "<a><!-- a & b --><![CDATA[&#x & <]]></a>", true },
        { "<a>&#x", false },
        { "<a>&#X4", false },
        { "<a v=\"&#x12345678", false },
        { "<a>&#x41;</a>&#x", false },
        { "<a>&#x;</a>", false },
        { "<a>&#;</a>", false },
        { "<a>a & b</a>", false },
        { "<a>&unknown;</a>", false },
        { "<a>1.&<b>1.&#x;</b></a>", false },
        { "<a><!-- a & b </a>", false },
        { "<a><![CDATA[x</a>", false },
    };

    for (const auto& c : cases)
    {
        const std::string bytes (c.text);
        EXPECT_EQ (parseXmlText (bytes.data(), bytes.size()) != nullptr, c.read) << c.text;
    }

    // A zero byte ends the text the parser sees.
    const char withZero[] = "<a>&#x\0\0</a>";
    // One is taken off for the literal's own terminator; the 12 bytes passed still include both
    // inner zeros and the closing tag behind them.
    EXPECT_EQ (parseXmlText (withZero, sizeof (withZero) - 1), nullptr);
}
