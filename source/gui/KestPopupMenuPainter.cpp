/*
 * Measures and paints menu rows, the panel behind them and the scroll arrows. Sizes are asked for
 * before the rows are laid out, and painting then has to fit into them, so both sides take their
 * font from fontForHeight and shrink right-hand text by the same factor of 0.82. A row is painted
 * by cutting strips off a rectangle, marks on the left, chevron and right-hand text on the right,
 * and the main text gets what is left.
 */
#include "gui/KestPopupMenuPainter.h"

#include "gui/KestPopupMenu.h"

namespace
{
// The three points are fractions of the box: in a box of 10 by 10 at the origin the stroke runs
// from (1.2, 5.5) down to (4, 8.2) and up to (9, 1.8).
juce::Path tickPath (juce::Rectangle<float> box)
{
    juce::Path tick;
    tick.startNewSubPath (box.getX() + box.getWidth() * 0.12f, box.getY() + box.getHeight() * 0.55f);
    tick.lineTo (box.getX() + box.getWidth() * 0.40f, box.getY() + box.getHeight() * 0.82f);
    tick.lineTo (box.getX() + box.getWidth() * 0.90f, box.getY() + box.getHeight() * 0.18f);
    return tick;
}
}

KestPopupMenuPainter::KestPopupMenuPainter()
{
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff1d1f23));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xffe4e2dd));
    setColour (juce::PopupMenu::headerTextColourId, juce::Colour (0xff9a9892));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff3c3a36));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xffffffff));
    setColour ((int) accentColourId, juce::Colour (0xffe89a3c));
}

juce::Font KestPopupMenuPainter::getPopupMenuFont()
{
    return juce::Font (16.0f);
}

// Keeps the text at most 1/1.3 of the row height. A row of 26 would allow 20, so the font stays at
// 16; a row of 13 brings it down to 10. Zero or less means no fixed row height and leaves the font
// alone.
juce::Font KestPopupMenuPainter::fontForHeight (int standardHeight)
{
    auto font = getPopupMenuFont();

    if (standardHeight > 0 && font.getHeight() > (float) standardHeight / 1.3f)
        font.setHeight ((float) standardHeight / 1.3f);

    return font;
}

void KestPopupMenuPainter::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto base = findColour (juce::PopupMenu::backgroundColourId);
    const auto bounds = juce::Rectangle<int> (width, height).toFloat();

    g.setGradientFill (juce::ColourGradient (base.brighter (0.08f), 0.0f, 0.0f, base.darker (0.25f), 0.0f,
                                             (float) height, false));
    g.fillRect (bounds);

    g.setColour (juce::Colours::white.withAlpha (0.06f));
    // The light line lies in the second pixel row, just inside the dark border, which takes the
    // first.
    g.drawHorizontalLine (1, 1.0f, (float) width - 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.drawRect (bounds, 1.0f);
}

void KestPopupMenuPainter::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                              bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                              const juce::String& text, const juce::String& shortcutKeyText,
                                              const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (isSeparator)
    {
        // A dark and a light line side by side look like a groove. For an area from y 0 to 10 the
        // centre is 5, and the lines at 4.5 and 5.5 fill exactly the pixel rows 4 and 5.
        const auto y = (float) area.getCentreY();
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.drawLine ((float) area.getX() + 8.0f, y - 0.5f, (float) area.getRight() - 8.0f, y - 0.5f, 1.0f);
        g.setColour (juce::Colours::white.withAlpha (0.09f));
        g.drawLine ((float) area.getX() + 8.0f, y + 0.5f, (float) area.getRight() - 8.0f, y + 0.5f, 1.0f);
        return;
    }

    const auto accent = findColour ((int) accentColourId);
    auto r = area.reduced (2, 1);
    // An item's own colour comes before the default one, the highlight replaces both, and an
    // inactive item then dims whatever was chosen.
    auto colour = textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId);

    if (isHighlighted && isActive)
    {
        const auto fill = findColour (juce::PopupMenu::highlightedBackgroundColourId);
        g.setGradientFill (juce::ColourGradient (fill.brighter (0.12f), 0.0f, (float) r.getY(), fill.darker (0.1f),
                                                 0.0f, (float) r.getBottom(), false));
        g.fillRoundedRectangle (r.toFloat(), 3.0f);
        g.setColour (accent);
        g.fillRoundedRectangle (r.toFloat().withWidth (3.0f), 1.5f);
        colour = findColour (juce::PopupMenu::highlightedTextColourId);
    }

    if (! isActive)
        colour = colour.withMultipliedAlpha (0.35f);

    auto font = fontForHeight (area.getHeight());
    const auto iconSize = juce::jmin (r.getHeight(), r.getWidth());
    // The strip is cut off even when there is neither icon nor tick, so the texts of all rows
    // start at the same x. In a wide row of height 24, r is 22 high, the strip 26 wide, and 18 by
    // 14 remain for the mark.
    auto iconArea = r.removeFromLeft (iconSize + 4).reduced (4).toFloat();

    // An icon takes the place of the tick, so a ticked item with an icon shows only the icon.
    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                          isActive ? 1.0f : 0.35f);
    }
    else if (isTicked)
    {
        // With the 18 by 14 area above and a font of 16 the sides are 18, 14 and 12.8, so the tick
        // is 12.8 wide.
        const auto side = juce::jmin (iconArea.getWidth(), iconArea.getHeight(), font.getHeight() * 0.8f);
        g.setColour (isActive ? accent : accent.withMultipliedAlpha (0.35f));
        g.strokePath (tickPath (iconArea.withSizeKeepingCentre (side, side)),
                      juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    r.removeFromRight (6);

    if (hasSubMenu)
    {
        const auto h = font.getAscent() * 0.55f;
        // The chevron is cut off before the right-hand text and so stays at the outer edge when a
        // row has both.
        auto arrowArea = r.removeFromRight ((int) (h + 6.0f)).toFloat();
        const auto cx = arrowArea.getCentreX(), cy = arrowArea.getCentreY();
        juce::Path chevron;
        chevron.startNewSubPath (cx - h * 0.3f, cy - h * 0.5f);
        chevron.lineTo (cx + h * 0.3f, cy);
        chevron.lineTo (cx - h * 0.3f, cy + h * 0.5f);
        g.setColour (isHighlighted ? accent : colour.withMultipliedAlpha (0.7f));
        g.strokePath (chevron, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    if (shortcutKeyText.isNotEmpty())
    {
        auto small = font.withHeight (font.getHeight() * 0.82f);
        g.setFont (small);
        g.setColour (colour.withMultipliedAlpha (isHighlighted ? 0.8f : 0.55f));
        const auto width = small.getStringWidth (shortcutKeyText) + 4;
        g.drawText (shortcutKeyText, r.removeFromRight (width), juce::Justification::centredRight, false);
        // This gap and the 4 pixels of slack in the width make 16, which fits into the 24 that
        // getIdealPopupMenuItemSize adds for a right-hand text.
        r.removeFromRight (12);
    }

    g.setFont (font);
    g.setColour (colour);
    // One line only: text that is too long is squeezed to 90 percent of its width at most and then
    // cut with an ellipsis.
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1, 0.9f);
}

void KestPopupMenuPainter::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow)
{
    const auto base = findColour (juce::PopupMenu::backgroundColourId);
    const auto h = (float) height;
    // The gradient starts solid at the window's outer edge and ends transparent towards the
    // middle, so the rows seem to fade out beneath the arrow. For the lower arrow the two ends are
    // swapped.
    g.setGradientFill (juce::ColourGradient (base.darker (0.3f), 0.0f, isScrollUpArrow ? 0.0f : h,
                                             base.withAlpha (0.0f), 0.0f, isScrollUpArrow ? h : 0.0f, false));
    g.fillRect (1, 1, width - 2, height - 2);

    const auto cx = (float) width / 2.0f, cy = h / 2.0f, s = h * 0.22f;
    juce::Path arrow;

    if (isScrollUpArrow)
        arrow.addTriangle (cx - s * 1.6f, cy + s * 0.6f, cx + s * 1.6f, cy + s * 0.6f, cx, cy - s * 0.8f);
    else
        arrow.addTriangle (cx - s * 1.6f, cy - s * 0.6f, cx + s * 1.6f, cy - s * 0.6f, cx, cy + s * 0.8f);

    g.setColour (findColour ((int) accentColourId));
    g.fillPath (arrow);
}

void KestPopupMenuPainter::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                      int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    // A separator takes half a row, for example 12 of 24, or 10 when no row height is set.
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 2 : 10;
        return;
    }

    const auto font = fontForHeight (standardMenuItemHeight);
    // With no row height set the font stays at 16, and 16 * 1.3 = 20.8 is rounded to 21.
    idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight : juce::roundToInt (font.getHeight() * 1.3f);

    // The text arrives here whole, with the marker still in it. Both parts are measured on their
    // own, because they are drawn in different sizes.
    const auto marker = text.indexOf (KestPopupMenu::rightTextMarker);
    const auto main = marker < 0 ? text : text.substring (0, marker);
    const auto rightText = marker < 0 ? juce::String()
                                      : text.substring (marker + (int) strlen (KestPopupMenu::rightTextMarker)).trim();
    auto width = font.getStringWidth (main);

    if (rightText.isNotEmpty())
        width += font.withHeight (font.getHeight() * 0.82f).getStringWidth (rightText) + 24;

    // The addition covers the mark on the left, the chevron and the margins. At a height of 21 it
    // is (21 + 5) * 2 + 12 = 64 pixels.
    idealWidth = width + (idealHeight + 5) * 2 + 12;
}
