#pragma once

#include "gui/KestrinEditorComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class KestrinSliderLabel;

/** The value box of any slider: the label child the look-and-feel created, or null. */
juce::Label* findSliderValueBox (const juce::Slider&);

/** A parameter knob: shows the row's display values (a table entry, a pan position) and reads
    typed values back; ALT+press restores the default, a double click or a click on the value
    opens a typed-value editor, each wheel event moves one interval. Its value box is hidden
    unless the knob is pointed at or edited, or the owner shows it for 15 timer ticks. */
class KestrinSlider : public juce::Slider,
                      public KestrinEditorComponent
{
public:
    static constexpr int valueBoxDisplayTicks = 15;

    KestrinSlider (const juce::String& name, int parameterNumber);
    ~KestrinSlider() override;

    int getParameterNumber() const noexcept { return mParameterNumber; }

    /** The row's display table of 128 entries (not owned), or null for a row shown by formula. */
    void setValueTable (const double* table) noexcept { mValueTable = table; }
    void setDefaultValue (double value) noexcept { mDefaultValue = value; }
    double getDefaultValue() const noexcept { return mDefaultValue; }

    /** Set while the control is covered; takes effect at the next visibility update. */
    void setValueBoxHidden (bool hidden) noexcept { mValueBoxHidden = hidden; }

    void updateValueBoxVisibility();
    void setValueBoxShown (bool shown);
    void tickValueBox();
    int getValueBoxTicks() const noexcept { return mValueBoxTicks; }

    /** Opens the typed-value editor in the value box (not on a disabled knob); the typed text is
        applied when it closes. */
    void editValueAsText();

    /** Keeps the value box at y (slider coordinates) with that font height, through every
        re-creation and re-layout of the box by the framework. */
    void setValueBoxPlacement (int y, float fontHeight);

    KestrinSliderLabel* getValueBox() const;

    double getValue() const override;
    void setValue (double value, juce::NotificationType notification) override;

    juce::String getTextFromValue (double value) override;
    double getValueFromText (const juce::String& text) override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void resized() override;

private:
    void applyEditedText();

    int mValueBoxTicks = 0;
    const double* mValueTable = nullptr;
    int mParameterNumber;
    bool mShowValueBox = false;
    bool mValueBoxHidden = false;
    double mDefaultValue = 0.0;
    int mValueBoxY = -1;
    float mValueBoxFontHeight = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestrinSlider)
};
