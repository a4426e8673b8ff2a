#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** The power-amp control of the rack: a front panel with a knob strip of 31
    frames, a lamp lit while the value is above 0, and above it an overlay strip
    of 16 frames over an optional background strip. Draws nothing while mfScale is 0. */
class PowerAmpSlider : public juce::Slider
{
public:
    explicit PowerAmpSlider (const juce::String& name);
    ~PowerAmpSlider() override;

    void setFrontImage (juce::Image image);
    void setLedImage (juce::Image image);
    /** Sets the knob strip and the range 0 .. 30 in steps of 1. */
    void setKnobStrip (juce::Image strip);
    void setOverlayStrip (juce::Image strip);
    void setBackgroundStrips (juce::Image s0, juce::Image s1, juce::Image s2, juce::Image s3, juce::Image s4);

    int getNumFrames() const noexcept { return knob.frames; }

    int getKnobFrame() const;
    int getOverlayFrame() const;
    bool isLedShown() const;

    void paint (juce::Graphics&) override;

    static constexpr int knobFrames = 31;
    static constexpr int overlayFrames = 16;
    static constexpr int backgroundFrames = 15;

    float mfScale = 0.0f;

private:
    struct Strip
    {
        juce::Image image;
        int frames = 0, frameWidth = 0, frameHeight = 0;

        void set (juce::Image strip, int numFrames);
        void draw (juce::Graphics&, int frame, int x, int y, float scale) const;
    };

    juce::Image front, led;
    Strip knob, overlay;
    std::array<Strip, 5> backgrounds;
    // Nothing chooses a background strip yet.
    int selectedBackground = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PowerAmpSlider)
};
