// The Quillet view's fixed captions are drawn whole at every GUI size: the look-and-feel
// fits a label's text into its bounds less its border, squeezing it at most to the label's
// minimum horizontal scale and cutting it with an ellipsis beyond that.

#include "QuilletTestSupport.h"

#include <gtest/gtest.h>

using namespace kestrin::test;

namespace
{
/** The characters the look-and-feel draws for the label, as drawLabel fits them. */
juce::String drawnText (const juce::Label& label)
{
    const auto area = label.getLocalBounds().reduced (2, 1).toFloat();
    const auto font = label.getFont();
    const auto lines = juce::jmax (1, (int) ((float) label.getHeight() / font.getHeight()));
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (font, label.getText(), area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                          label.getJustificationType(), lines, label.getMinimumHorizontalScale());

    juce::String text;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        text += juce::String::charToString (glyphs.getGlyph (i).getCharacter());
    return text.removeCharacters (" ");
}
}

TEST (QuilletView, PresetCaptionIsDrawnWholeAtEachScale)
{
    for (int sizeIndex : { 0, 1, 2 })
    {
        QuilletHarness view (sizeIndex);
        const auto& caption = view.find<juce::Label> ("Preset block label");
        EXPECT_EQ (drawnText (caption).toStdString(), "PRESET") << "size " << sizeIndex;
    }
}
