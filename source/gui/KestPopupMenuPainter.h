#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The menus' own drawing: a dark panel, amber highlight and ticks, dimmed
    right-hand texts and sub-menu chevrons. The menu windows draw through the
    popup-menu methods of their look-and-feel, so a view's own look-and-feel
    (or this one, set on a menu or as the default) decides how menus look.
    Colours are the look-and-feel's PopupMenu colour ids and may be changed. */
class KestPopupMenuPainter : public juce::LookAndFeel_V4
{
public:
    KestPopupMenuPainter();

    juce::Font getPopupMenuFont() override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawPopupMenuUpDownArrow (juce::Graphics&, int width, int height, bool isScrollUpArrow) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    /** Colour of ticks, chevrons and the scroll arrows. */
    static constexpr juce::uint32 accentColourId = 0x6a1f0101;

private:
    juce::Font fontForHeight (int standardHeight);
};
