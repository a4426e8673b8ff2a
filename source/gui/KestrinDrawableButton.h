#pragma once

#include "gui/KestrinEditorComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** A two-state picture button (off and on pictures, each with its own pressed picture) whose
    value is 0 or 1; optionally a caption drawn over it. */
class KestrinDrawableButton : public juce::DrawableButton,
                              public KestrinEditorComponent
{
public:
    explicit KestrinDrawableButton (const juce::String& name);
    ~KestrinDrawableButton() override;

    /** Toggling: a off and b on, also while pressed. Otherwise: a, and b while pressed. */
    void setImages (juce::Image a, juce::Image b);
    void setImages (juce::Image normal, juce::Image over, juce::Image down);
    void setImages (juce::Image off, juce::Image on, juce::Image offDown, juce::Image onDown);
    void setImages (juce::Image normal, juce::Image over, juce::Image down,
                    juce::Image normalOn, juce::Image overOn, juce::Image downOn);

    void setCaptionLabel (const juce::String& name, const juce::String& captionText);
    juce::Label* getCaptionLabel() const noexcept { return mCaptionLabel.get(); }

    double getValue() const override;
    void setValue (double value, juce::NotificationType notification) override;

private:
    std::unique_ptr<juce::Label> mCaptionLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestrinDrawableButton)
};
