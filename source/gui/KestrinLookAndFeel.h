#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The drawing of the framework controls in both views: buttons, toggles, text editors,
    labels, combo boxes, rotary knobs and their value boxes, scroll bars, popup-menu items
    and tooltips. Everything else is drawn as LookAndFeel_V3 draws it. */
class KestrinLookAndFeel : public juce::LookAndFeel_V3
{
public:
    /** Sets the dark combo-box colours: light text on a recessed field, amber arrow. */
    KestrinLookAndFeel();

    /** The colour with focus, hover and press applied: saturation x1.3 focused, else x0.9;
        then contrasted by 0.2 pressed, else by 0.1 under the mouse. */
    static juce::Colour createBaseColour (juce::Colour, bool hasFocus, bool isMouseOver, bool isButtonDown);

    /** Gives a text editor the dark field of the combo boxes: light text on the recessed
        field, its outline, and an amber caret, selection and focused outline. */
    static void setDarkFieldColours (juce::TextEditor&);

    /** Centres a one-line editor's text, and the text it shows while empty, in its height,
        so that neither is cut at the smallest GUI size. */
    static void centreSingleLineText (juce::TextEditor&);

    /** The tooltip text's height: 28 x the tooltip scale, or 16 while a modal component is active. */
    float getTooltipFontHeight() const;

    /** The scale of the view under the pointer (the nearest ResizableEditor holding the component
        under the mouse), else mfScale. */
    float getTooltipScale() const;

    bool areScrollbarButtonsVisible() override;
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                        int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool isMouseOver, bool isButtonDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool isMouseOver, bool isButtonDown) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked, bool isEnabled,
                      bool isMouseOver, bool isButtonDown) override;

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Label* createComboBoxTextBox (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    /** The GUI scale of the views; only the tooltip size reads it, when no view is under the pointer. */
    float mfScale = 1.0f;

private:
    /** A lit knob of the given radius round centre: soft shadow, dark skirt, metal cap, amber pointer. */
    static void drawKnobBody (juce::Graphics&, juce::Point<float> centre, float radius, float angle, bool enabled);

    juce::Font getPopupItemFont (float areaHeight);
    /** The tip's text in lines of balanced length, at most 400 pixels wide. */
    juce::TextLayout layoutTooltip (const juce::String& text, juce::Colour) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestrinLookAndFeel)
};
