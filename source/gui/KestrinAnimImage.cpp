/*
 * Plays a vertical filmstrip: setImage() derives the frame size, the timer advances the index, and
 * paint() stretches that one frame over the component.
 */
#include "gui/KestrinAnimImage.h"

KestrinAnimImage::KestrinAnimImage (const juce::String& name)
    : juce::Component (name)
{
}

KestrinAnimImage::~KestrinAnimImage()
{
    stopTimer();
}

void KestrinAnimImage::setImage (juce::Image newStrip)
{
    strip = newStrip;
    frames = stripFrames;
    frameWidth = strip.getWidth();
    frameHeight = strip.getHeight() / stripFrames;
    repaint();
}

void KestrinAnimImage::timerCallback()
{
    // After frame 30 the modulo returns to frame 0.
    currentFrame = (currentFrame + 1) % stripFrames;
    repaint();
}

void KestrinAnimImage::paint (juce::Graphics& g)
{
    if (frames == 0 || frameHeight == 0)
        return;

    g.drawImage (strip, 0, 0, getWidth(), getHeight(), 0, frameHeight * currentFrame, frameWidth, frameHeight);
}
