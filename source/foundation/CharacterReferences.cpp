/*
 * Replaces HTML character references in a text, such as &eacute; or &#233;, by the characters they
 * stand for. decodeCharacterReferences() copies the UTF-8 bytes one by one and hands over to a
 * ReferenceDecoder at each '&'; the decoder appends to the same output string and returns the
 * position where copying goes on. Names are looked up in a table built on first use from the
 * arrays below. A closed reference with an unknown name or an invalid number is copied unchanged.
 * The text is passed over once, so &amp;lt; becomes &lt; and is not decoded again.
 */
#include "foundation/Utilities.h"

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

namespace
{
struct NamedReference
{
    const char* name;
    char32_t character;
};

// U+00A0 to U+00FF, in code point order.
constexpr std::array<const char*, 96> latin1Names {
    "nbsp", "iexcl", "cent", "pound", "curren", "yen", "brvbar", "sect", "uml", "copy", "ordf", "laquo",
    "not", "shy", "reg", "macr", "deg", "plusmn", "sup2", "sup3", "acute", "micro", "para", "middot",
    "cedil", "sup1", "ordm", "raquo", "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc", "Atilde",
    "Auml", "Aring", "AElig", "Ccedil", "Egrave", "Eacute", "Ecirc", "Euml", "Igrave", "Iacute", "Icirc", "Iuml",
    "ETH", "Ntilde", "Ograve", "Oacute", "Ocirc", "Otilde", "Ouml", "times", "Oslash", "Ugrave", "Uacute", "Ucirc",
    "Uuml", "Yacute", "THORN", "szlig", "agrave", "aacute", "acirc", "atilde", "auml", "aring", "aelig", "ccedil",
    "egrave", "eacute", "ecirc", "euml", "igrave", "iacute", "icirc", "iuml", "eth", "ntilde", "ograve", "oacute",
    "ocirc", "otilde", "ouml", "divide", "oslash", "ugrave", "uacute", "ucirc", "uuml", "yacute", "thorn", "yuml"
};

// The capital Greek letters run from U+0391 and the small ones from U+03B1,
// both with a gap where U+03A2 has no capital form.
constexpr std::array<const char*, 25> greekNames {
    "alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta", "iota", "kappa", "lambda", "mu", "nu",
    "xi", "omicron", "pi", "rho", "sigmaf", "sigma", "tau", "upsilon", "phi", "chi", "psi", "omega"
};
// The position gives the code point, so the null entry has to stay: as item 17 it takes up 0x391 +
// 17 = 0x3A2 and keeps Sigma at 0x3A3.
constexpr std::array<const char*, 25> capitalGreekNames {
    "Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta", "Eta", "Theta", "Iota", "Kappa", "Lambda", "Mu", "Nu",
    "Xi", "Omicron", "Pi", "Rho", nullptr, "Sigma", "Tau", "Upsilon", "Phi", "Chi", "Psi", "Omega"
};

// These characters form no single run, so each one carries its own code point, in decimal.
constexpr NamedReference otherReferences[] = {
    { "quot", 34 }, { "amp", 38 }, { "lt", 60 }, { "gt", 62 },
    { "OElig", 338 }, { "oelig", 339 }, { "Scaron", 352 }, { "scaron", 353 }, { "Yuml", 376 },
    { "fnof", 402 }, { "circ", 710 }, { "tilde", 732 },
    { "thetasym", 977 }, { "upsih", 978 }, { "piv", 982 },
    { "ensp", 8194 }, { "emsp", 8195 }, { "thinsp", 8201 }, { "zwnj", 8204 }, { "zwj", 8205 }, { "lrm", 8206 },
    { "rlm", 8207 }, { "ndash", 8211 }, { "mdash", 8212 }, { "lsquo", 8216 }, { "rsquo", 8217 }, { "sbquo", 8218 },
    { "ldquo", 8220 }, { "rdquo", 8221 }, { "bdquo", 8222 }, { "dagger", 8224 }, { "Dagger", 8225 }, { "bull", 8226 },
    { "hellip", 8230 }, { "permil", 8240 }, { "prime", 8242 }, { "Prime", 8243 }, { "lsaquo", 8249 },
    { "rsaquo", 8250 }, { "oline", 8254 }, { "frasl", 8260 }, { "euro", 8364 },
    { "image", 8465 }, { "weierp", 8472 }, { "real", 8476 }, { "trade", 8482 }, { "alefsym", 8501 },
    { "larr", 8592 }, { "uarr", 8593 }, { "rarr", 8594 }, { "darr", 8595 }, { "harr", 8596 }, { "crarr", 8629 },
    { "lArr", 8656 }, { "uArr", 8657 }, { "rArr", 8658 }, { "dArr", 8659 }, { "hArr", 8660 },
    { "forall", 8704 }, { "part", 8706 }, { "exist", 8707 }, { "empty", 8709 }, { "nabla", 8711 }, { "isin", 8712 },
    { "notin", 8713 }, { "ni", 8715 }, { "prod", 8719 }, { "sum", 8721 }, { "minus", 8722 }, { "lowast", 8727 },
    { "radic", 8730 }, { "prop", 8733 }, { "infin", 8734 }, { "ang", 8736 }, { "and", 8743 }, { "or", 8744 },
    { "cap", 8745 }, { "cup", 8746 }, { "int", 8747 }, { "there4", 8756 }, { "sim", 8764 }, { "cong", 8773 },
    { "asymp", 8776 }, { "ne", 8800 }, { "equiv", 8801 }, { "le", 8804 }, { "ge", 8805 }, { "sub", 8834 },
    { "sup", 8835 }, { "nsub", 8836 }, { "sube", 8838 }, { "supe", 8839 }, { "oplus", 8853 }, { "otimes", 8855 },
    { "perp", 8869 }, { "sdot", 8901 }, { "lceil", 8968 }, { "rceil", 8969 }, { "lfloor", 8970 }, { "rfloor", 8971 },
    { "lang", 9001 }, { "rang", 9002 }, { "loz", 9674 },
    { "spades", 9824 }, { "clubs", 9827 }, { "hearts", 9829 }, { "diams", 9830 }
};

using ReferenceTable = std::unordered_map<std::string_view, char32_t>;

// Maps names[i] to first + i: in the Latin-1 run eacute is item 73, giving 160 + 73 = 233. A null
// name is skipped but still uses up its number. The keys are views, not copies, so the names must
// outlive the table, as string literals do.
template <size_t size>
void addRun (ReferenceTable& table, const std::array<const char*, size>& names, char32_t first)
{
    for (size_t i = 0; i < size; ++i)
        if (names[i] != nullptr)
            table.emplace (names[i], static_cast<char32_t> (first + i));
}

const ReferenceTable& namedReferences()
{
    // A static local is initialised once even when several threads come here first; afterwards the
    // table is only read and needs no lock.
    static const ReferenceTable table = []
    {
        ReferenceTable t;
        addRun (t, latin1Names, 0xa0);
        addRun (t, capitalGreekNames, 0x391);
        addRun (t, greekNames, 0x3b1);

        for (const auto& reference : otherReferences)
            t.emplace (reference.name, reference.character);

        return t;
    }();

    return table;
}

// Plain ASCII tests that ignore the locale. The bytes of a multi-byte UTF-8 character match none
// of them and so end a name.
bool isLetter (char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDecimal (char c) { return c >= '0' && c <= '9'; }
bool isAlphanumeric (char c) { return isLetter (c) || isDecimal (c); }

// The result -1 ends the digit loop of decodeNumeric(); letters count as digits only when hex is
// set.
int digitValue (char c, bool hex)
{
    if (isDecimal (c))
        return c - '0';

    return hex ? juce::CharacterFunctions::getHexDigitValue (static_cast<juce::juce_wchar> (c)) : -1;
}

// Rejects zero, the UTF-16 surrogates, which well-formed UTF-8 may not contain, and values past
// the last code point.
bool isValidCharacter (char32_t c)
{
    return c >= 1 && c <= 0x10ffff && ! (c >= 0xd800 && c <= 0xdfff);
}

void appendUtf8 (std::string& out, char32_t c)
{
    // Four bytes hold the longest UTF-8 form, that of 0x10FFFF. write() adds no terminator, so the
    // append needs the count.
    char bytes[4];
    const auto count = juce::CharPointer_UTF8::getBytesRequiredFor (static_cast<juce::juce_wchar> (c));
    juce::CharPointer_UTF8 (bytes).write (static_cast<juce::juce_wchar> (c));
    out.append (bytes, count);
}

/** Decodes the reference that starts at an '&' of the input: decode() appends
    what it stands for and returns the position of the next byte to read.
    A reference still open when the text ends is kept as it is. */
class ReferenceDecoder
{
public:
    ReferenceDecoder (const std::string& inText, std::string& outText) : in (inText), out (outText) {}

    // Needs an '&' at start. The result is greater than start on every path, so the caller's loop
    // moves on.
    size_t decode (size_t start)
    {
        const auto next = start + 1;

        if (next == in.size())
            return keepToEnd (start);

        if (in[next] == '#')
            return decodeNumeric (start);

        if (isLetter (in[next]))
            return decodeNamed (start);

        // A bare '&', as in "a & b", stands for itself. The character after it is read anew, as it
        // may be another '&'.
        out += '&';
        return next;
    }

private:
    size_t keepToEnd (size_t start)
    {
        out.append (in, start, std::string::npos);
        return in.size();
    }

    // For "&lt;" at position 0 the loop stops at end = 3, the two characters from position 1 are
    // looked up as "lt", and 4 is returned.
    size_t decodeNamed (size_t start)
    {
        auto end = start + 1;

        while (end < in.size() && isAlphanumeric (in[end]))
            ++end;

        if (end == in.size())
            return keepToEnd (start);

        if (in[end] != ';')
        {
            // Without a semicolon the name is plain text. The character that stopped the loop is
            // not consumed, so in "&lt&gt;" the second reference is still decoded.
            out.append (in, start, end - start);
            return end;
        }

        const auto& table = namedReferences();
        // The lookup is case-sensitive, as it must be to tell "Prime" from "prime".
        const auto found = table.find (std::string_view (in).substr (start + 1, end - start - 1));

        if (found != table.end())
            appendUtf8 (out, found->second);
        else
            out.append (in, start, end + 1 - start);

        return end + 1;
    }

    size_t decodeNumeric (size_t start)
    {
        auto end = start + 2;

        if (end == in.size())
            return keepToEnd (start);

        const auto hex = in[end] == 'x' || in[end] == 'X';

        if (hex)
            ++end;
        else if (! isDecimal (in[end]))
            return end;

        const auto base = hex ? 16u : 10u;
        char32_t value = 0;

        // "&#x41;" gives 4, then 4 * 16 + 1 = 65, an 'A'. The cap of 0x110000, one past the last
        // code point, keeps a long number from wrapping round to a valid character.
        for (int digit; end < in.size() && (digit = digitValue (in[end], hex)) >= 0; ++end)
            value = juce::jmin<char32_t> (value * base + static_cast<char32_t> (digit), 0x110000);

        if (end == in.size())
            return keepToEnd (start);

        if (in[end] != ';')
            return end;

        // "&#x;" has no digits, leaves value at 0 and is therefore kept as written.
        if (isValidCharacter (value))
            appendUtf8 (out, value);
        else
            out.append (in, start, end + 1 - start);

        return end + 1;
    }

    const std::string& in;
    std::string& out;
};
}

juce::String decodeCharacterReferences (const juce::String& text)
{
    const auto in = text.toStdString();
    std::string out;
    // Decoding never lengthens the text: the shortest reference takes four bytes, and a character
    // that needs four in UTF-8 has a longer reference. The input size is thus enough.
    out.reserve (in.size());
    ReferenceDecoder decoder (in, out);

    for (size_t i = 0; i < in.size();)
    {
        if (in[i] == '&')
            i = decoder.decode (i);
        else
            out += in[i++];
    }

    return juce::String::fromUTF8 (out.data(), static_cast<int> (out.size()));
}
