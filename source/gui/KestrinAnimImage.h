#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The wait icon: steps through a filmstrip of 31 frames on its timer and
    stretches the current frame over its bounds. The owner starts and stops the timer. */
class KestrinAnimImage : public juce::Component,
                         public juce::Timer
{
public:
    explicit KestrinAnimImage (const juce::String& name);
    ~KestrinAnimImage() override;

    void setImage (juce::Image strip);
    int getCurrentFrame() const noexcept { return currentFrame; }

    void timerCallback() override;
    void paint (juce::Graphics&) override;

    static constexpr int stripFrames = 31;

private:
    juce::Image strip;
    int frames = 0, frameWidth = 0, frameHeight = 0;
    int currentFrame = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestrinAnimImage)
};
