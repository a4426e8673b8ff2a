#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A rotary slider drawn from pictures: an optional background, an optional
    second filmstrip (which may run backwards) and the main filmstrip, each
    showing the frame that matches the value. Draws nothing while mfScale is 0. */
class BackgroundSlider : public juce::Slider
{
public:
    explicit BackgroundSlider (const juce::String& name);
    ~BackgroundSlider() override;

    void setBackgroundImage (juce::Image image);
    /** Sets the main strip and the range 0 .. numFrames - 1 in steps of 1. */
    void setFilmstrip (juce::Image strip, int numFrames);
    void setSecondFilmstrip (juce::Image strip, int numFrames, bool reversed);
    void setFilmstripPosition (int x, int y);
    void setSecondFilmstripPosition (int x, int y);

    /** The slider range's length, rounded. */
    int getRangeLength() const;

    /** The frame of a strip of numFrames frames for the current value: the
        range's minimum shows frame 0 and its maximum the last frame. */
    int getFrameFor (int numFrames) const;
    int getMainFrame() const;
    /** The second strip's frame, counted from the end when it is reversed; -1 without one. */
    int getSecondFrame() const;

    void paint (juce::Graphics&) override;

    float mfScale = 0.0f;

private:
    struct Strip
    {
        juce::Image image;
        int frames = 0, frameWidth = 0, frameHeight = 0;
        int x = 0, y = 0;

        void set (juce::Image strip, int numFrames);
        void draw (juce::Graphics&, int frame, float scale) const;
    };

    juce::Image background;
    Strip main, second;
    bool secondReversed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BackgroundSlider)
};
