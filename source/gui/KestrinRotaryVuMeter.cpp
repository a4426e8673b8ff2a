/*
 * Turns a level into a frame number and draws that frame of the strip. At each setLevel call,
 * targetFor maps the level to a frame, targetFrame follows it with a slowed fall, and shownFrame
 * moves after that and triggers the repaint. Without an image paint draws nothing, and the needle
 * moves in proportion only once a range is set.
 */
#include "gui/KestrinRotaryVuMeter.h"

#include <cmath>

KestrinRotaryVuMeter::KestrinRotaryVuMeter (const juce::String& name)
    : juce::Component (name)
{
    clipLed.setImagePlacement (juce::RectanglePlacement::centred);
    clipLed.setInterceptsMouseClicks (false, false);
    addChildComponent (clipLed);
    setBufferedToImage (true);
}

KestrinRotaryVuMeter::~KestrinRotaryVuMeter() = default;

void KestrinRotaryVuMeter::setImage (juce::Image newStrip)
{
    strip = newStrip;
    numFrames = stripFrames;
    frameWidth = strip.getWidth();
    // Whole-pixel division: a strip 5000 high gives frames of 100, while one under 50 high gives 0
    // and is not drawn.
    frameHeight = strip.getHeight() / stripFrames;
    repaint();
}

void KestrinRotaryVuMeter::setRange (float newMinimum, float newMaximum)
{
    minimum = newMinimum;
    maximum = newMaximum;
    decayStep = 2;
    period = 1;
}

int KestrinRotaryVuMeter::targetFor (float level) const noexcept
{
    if (! std::isfinite (level) || level <= minimum)
        return 0;

    if (level >= maximum)
        return juce::jmax (0, numFrames - 1);

    // With a range of 0 to 1 and 50 frames, 0.2 gives 9.8, so frame 10. Equal bounds never get
    // here, so nothing divides by zero.
    return juce::roundToInt ((level - minimum) / (maximum - minimum) * static_cast<float> (numFrames - 1));
}

void KestrinRotaryVuMeter::setLevel (float level)
{
    const auto target = targetFor (level);

    // From frame 30 with a decay step of 2, silence gives 28, then 26.
    if (target < targetFrame)
        targetFrame = juce::jmax (0, targetFrame - decayStep);
    else
        targetFrame = target;

    if (++callCounter >= period)
    {
        callCounter = 0;
        step = (targetFrame - shownFrame) / period;
    }

    if (step != 0)
    {
        shownFrame = juce::jlimit (0, juce::jmax (0, numFrames - 1), shownFrame + step);
        repaint();
    }

    clipLed.setVisible (clipping);
}

void KestrinRotaryVuMeter::setClipLedImage (juce::Image image)
{
    clipLed.setImage (image);
    resized();
}

void KestrinRotaryVuMeter::resized()
{
    const auto picture = clipLed.getImage();
    clipLed.setBounds (juce::roundToInt (134.0f * clipLedScale),
                       juce::roundToInt (55.0f * clipLedScale),
                       juce::roundToInt (static_cast<float> (picture.getWidth()) * clipLedScale),
                       juce::roundToInt (static_cast<float> (picture.getHeight()) * clipLedScale));
}

void KestrinRotaryVuMeter::paint (juce::Graphics& g)
{
    if (numFrames == 0 || ! strip.isValid() || frameHeight == 0)
        return;

    g.drawImage (strip, 0, 0, getWidth(), getHeight(), 0, frameHeight * shownFrame, frameWidth, frameHeight);
}
