#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A needle meter drawn from a filmstrip of 50 needle positions. A rise is
    shown at once; a fall moves the needle back by the decay step per call. */
class KestrinRotaryVuMeter : public juce::Component
{
public:
    explicit KestrinRotaryVuMeter (const juce::String& name);
    ~KestrinRotaryVuMeter() override;

    void setImage (juce::Image strip);
    void setRange (float minimum, float maximum);
    /** Takes the level once per timer tick; a NaN or infinite level counts as silence. */
    void setLevel (float level);
    void setClipLedImage (juce::Image image);

    int getShownFrame() const noexcept { return shownFrame; }
    int getNumFrames() const noexcept { return numFrames; }

    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr int stripFrames = 50;

private:
    int targetFor (float level) const noexcept;

    juce::ImageComponent clipLed { "clip LED Image comp" };
    juce::Image strip;
    int frameWidth = 0, frameHeight = 0;
    int numFrames = 0;
    float minimum = 0.0f, maximum = 0.0f;
    int decayStep = 1;
    int period = 1;
    int targetFrame = 0, shownFrame = 0, callCounter = 0, step = 0;
    // Nothing drives clipping yet: the LED keeps a zero scale and stays hidden.
    float clipLedScale = 0.0f;
    bool clipping = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestrinRotaryVuMeter)
};
