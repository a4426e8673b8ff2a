/*
 * Copies the font's 95 glyphs from the space onwards, codes 32 to 126.
 */
#include "editor/MixerTypeface.h"

#include "BinaryData.h"

juce::Typeface::Ptr createMixerTypeface()
{
    auto source = juce::Typeface::createSystemTypefaceFor (KestrinBinary::DSEG14ClassicRegular_ttf,
                                                           (size_t) KestrinBinary::DSEG14ClassicRegular_ttfSize);
    auto* face = new juce::CustomTypeface();
    face->setCharacteristics ("Kestrin LCD", source != nullptr ? source->getAscent() : 1.0f, false, false, ' ');

    // If loading failed, the face is returned without glyphs, with an ascent of 1.0.
    if (source != nullptr)
        face->addGlyphsFromOtherTypeface (*source, ' ', 95);

    return face;
}
