/*
 * Builds fonts from embedded type data on first request and hands out copies from two maps, one
 * upright and one italic. Both public functions end in lookUp, which resolves unknown styles to
 * existing cuts and remembers the answer under the style that was asked for. The maps have no
 * lock.
 */
#include "gui/EmbeddedTypefaces.h"

#include "BinaryData.h"

#include <map>

namespace
{
struct FontData
{
    const char* data;
    int size;
};

// The position in this table is the style number, so reordering the entries changes the font that
// callers get.
const FontData uprightCuts[] = {
    { KestrinBinary::LatoLight_ttf, KestrinBinary::LatoLight_ttfSize },
    { KestrinBinary::LatoRegular_ttf, KestrinBinary::LatoRegular_ttfSize },
    { KestrinBinary::LatoMedium_ttf, KestrinBinary::LatoMedium_ttfSize },
    { KestrinBinary::LatoHeavy_ttf, KestrinBinary::LatoHeavy_ttfSize },
    { KestrinBinary::LatoBold_ttf, KestrinBinary::LatoBold_ttfSize },
    { KestrinBinary::LatoBlack_ttf, KestrinBinary::LatoBlack_ttfSize },
    { KestrinBinary::LatoBold_ttf, KestrinBinary::LatoBold_ttfSize }, // Bold Condensed: see makeFont
};

const FontData italicCuts[] = {
    { KestrinBinary::LatoLightItalic_ttf, KestrinBinary::LatoLightItalic_ttfSize },
    { KestrinBinary::LatoItalic_ttf, KestrinBinary::LatoItalic_ttfSize },
    { KestrinBinary::LatoMediumItalic_ttf, KestrinBinary::LatoMediumItalic_ttfSize },
    { KestrinBinary::LatoHeavyItalic_ttf, KestrinBinary::LatoHeavyItalic_ttfSize },
    { KestrinBinary::LatoBoldItalic_ttf, KestrinBinary::LatoBoldItalic_ttfSize },
};

constexpr int boldCondensedStyle = 6;
constexpr int boldItalicStyle = 4;

std::map<int, juce::Font> uprightCache, italicCache;

juce::Font makeFont (const FontData& cut)
{
    return juce::Font (juce::Typeface::createSystemTypefaceFor (cut.data, (size_t) cut.size));
}

juce::Font lookUp (std::map<int, juce::Font>& cache, int style, bool italic)
{
    if (const auto found = cache.find (style); found != cache.end())
        return found->second;

    const auto numCuts = italic ? (int) std::size (italicCuts) : (int) std::size (uprightCuts);
    juce::Font font;

    // Italic style 5 is past the five italic cuts but within the seven upright ones, so it becomes
    // 4; style 9 or -1 becomes 0. The recursion ends after one step because 0 and 4 exist in the
    // italic table and 0 in the upright one.
    if (juce::isPositiveAndBelow (style, numCuts))
    {
        font = makeFont (italic ? italicCuts[style] : uprightCuts[style]);

        // This entry holds the plain Bold data, so narrowing is what sets it apart: 10 units of
        // width become 8.2.
        if (! italic && style == boldCondensedStyle)
            font.setHorizontalScale (boldCondensedScale);
    }
    else if (italic && juce::isPositiveAndBelow (style, (int) std::size (uprightCuts)))
        font = lookUp (cache, boldItalicStyle, italic);
    else
        font = lookUp (cache, 0, italic);

    // A replaced style is stored under its own number as well, so its next lookup skips the
    // fallback.
    cache.emplace (style, font);
    return font;
}
}

juce::Font getEmbeddedTypeface (int style, bool italic)
{
    if (italic)
        return getEmbeddedItalicTypeface (style);

    return lookUp (uprightCache, style, false);
}

juce::Font getEmbeddedItalicTypeface (int style)
{
    return lookUp (italicCache, style, true);
}
