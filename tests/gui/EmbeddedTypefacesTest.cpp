/*
 * Checks which Lato cut each style number gives, upright and italic, and that fonts of the same
 * cut share one typeface object. The condensed style has no cut of its own: it is the bold one
 * with a horizontal scale. The last test makes sure that callers may change the font they receive
 * without affecting later calls.
 */
#include "gui/EmbeddedTypefaces.h"

#include <gtest/gtest.h>

namespace
{
juce::String cutOf (const juce::Font& font)
{
    return font.getTypefacePtr()->getName() + " " + font.getTypefacePtr()->getStyle();
}
}

TEST (EmbeddedTypefaces, StylesGiveTheirCuts)
{
    struct Case
    {
        int style;
        bool italic;
        const char* cut;
    };

    // Styles outside 0 to 6, here 7 and -1, fall back to Light. Style 5 is Black when upright but
    // Bold Italic when italic, so the two columns do not always match.
    const Case cases[] = {
        { 0, false, "Lato Light" },        { 1, false, "Lato Regular" },      { 2, false, "Lato Medium" },
        { 3, false, "Lato Heavy" },        { 4, false, "Lato Bold" },         { 5, false, "Lato Black" },
        { 6, false, "Lato Bold" },         { 7, false, "Lato Light" },        { -1, false, "Lato Light" },
        { 0, true, "Lato Light Italic" },  { 1, true, "Lato Italic" },        { 2, true, "Lato Medium Italic" },
        { 3, true, "Lato Heavy Italic" },  { 4, true, "Lato Bold Italic" },   { 5, true, "Lato Bold Italic" },
        { 6, true, "Lato Bold Italic" },   { 7, true, "Lato Light Italic" },  { -1, true, "Lato Light Italic" },
    };

    for (const auto& c : cases)
    {
        const auto font = getEmbeddedTypeface (c.style, c.italic);
        EXPECT_EQ (cutOf (font), c.cut) << c.style << (c.italic ? " italic" : "");
        EXPECT_FLOAT_EQ (font.getHeight(), 14.0f) << c.style;
    }
}

TEST (EmbeddedTypefaces, StandInStylesShareTheFontOfTheirCut)
{
    // Compares typeface pointers, so an equal cut loaded a second time would fail.
    EXPECT_EQ (getEmbeddedTypeface (7, false).getTypefacePtr(), getEmbeddedTypeface (0, false).getTypefacePtr());
    EXPECT_EQ (getEmbeddedTypeface (6, true).getTypefacePtr(), getEmbeddedItalicTypeface (4).getTypefacePtr());
    EXPECT_EQ (getEmbeddedTypeface (2, false).getTypefacePtr(), getEmbeddedTypeface (2, false).getTypefacePtr());
}

TEST (EmbeddedTypefaces, BoldCondensedIsNarrowerBold)
{
    const auto bold = getEmbeddedTypeface (4, false);
    const auto condensed = getEmbeddedTypeface (6, false);

    EXPECT_FLOAT_EQ (condensed.getHorizontalScale(), boldCondensedScale);
    EXPECT_NEAR (condensed.getStringWidthFloat ("Cabinet 4x12"), bold.getStringWidthFloat ("Cabinet 4x12") * boldCondensedScale, 0.5f);
    // The scale has to survive a change of height, since callers resize the 14 point font they
    // get.
    EXPECT_FLOAT_EQ (condensed.withHeight (30.0f).getHorizontalScale(), boldCondensedScale);
}

TEST (EmbeddedTypefaces, ChangingACopyLeavesTheCachedFontAlone)
{
    auto font = getEmbeddedTypeface (2, false);
    font.setHeight (40.0f);

    EXPECT_FLOAT_EQ (getEmbeddedTypeface (2, false).getHeight(), 14.0f);
    EXPECT_FLOAT_EQ (getEmbeddedItalicTypeface (2).getHeight(), 14.0f);
}
