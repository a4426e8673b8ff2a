#pragma once

#include <juce_graphics/juce_graphics.h>

/** Upright cuts of the embedded type family, by style: 0 Light, 1 Book, 2 Medium,
    3 Heavy, 4 Bold, 5 Black, 6 Bold Condensed; any other style gives style 0.
    With italic true, the same as getEmbeddedItalicTypeface (style). The font has
    the default height 14; fonts are made once per style and cached. Message thread only. */
juce::Font getEmbeddedTypeface (int style, bool italic);

/** Italic cuts: 0 Light Italic, 1 Book Italic, 2 Medium Italic, 3 Heavy Italic,
    4 Bold Italic; 5 and 6 give Bold Italic; any other style gives style 0. */
juce::Font getEmbeddedItalicTypeface (int style);

/** Horizontal scale of the Bold Condensed cut: Bold drawn narrower. */
constexpr float boldCondensedScale = 0.82f;
