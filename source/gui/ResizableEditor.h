#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class KestrinDrawableButton;
class KestrinImagesButton;

/** Mix-in of every view and panel laid out on a reference canvas: each placement
    multiplies reference coordinates by mfScale and rounds them (halves to even).
    Every function ignores a null child. */
class ResizableEditor
{
public:
    /** The scaled value of one reference coordinate. */
    int scaled (int v) const;

    void setScaledBounds (juce::Component*, int x, int y, int w, int h) const;
    void setScaledLabelBounds (juce::Label*, int x, int y, int w, int h, int fontHeight) const;
    void setScaledTextEditorBounds (juce::TextEditor*, int x, int y, int w, int h, int fontHeight,
                                    int scrollBarThickness) const;

    /** Bounds, an editable value box of the given width below the knob (reference height 20),
        moved to labelY, with a font of 22 reference pixels. */
    void setScaledSliderBounds (juce::Slider*, int x, int y, int w, int h, int textBoxWidth, int labelY) const;

    void setScaledDrawableButtonBounds (juce::DrawableButton*, int x, int y, float imageFactor) const;
    void setScaledCaptionButtonBounds (KestrinDrawableButton*, int x) const;
    void setScaledImagesButtonBounds (KestrinImagesButton*, int x, int y) const;
    void setScaledImageBounds (juce::Component*, int x, int y, juce::Image image, float imageFactor) const;

    float mfScale = 1.0f;
};
