/*
 * Turns the slider's value into picture frames and draws them in layers. The setters store images
 * and positions and ask for a repaint; paint then works out the frames afresh from the current
 * value. The main strip also sets the value range, while the second strip is spread over whatever
 * range is in force.
 */
#include "gui/BackgroundSlider.h"

namespace
{
int scaled (int value, float scale)
{
    return juce::roundToInt (static_cast<float> (value) * scale);
}
}

void BackgroundSlider::Strip::set (juce::Image strip, int numFrames)
{
    image = strip;
    frames = juce::jmax (0, numFrames);
    frameWidth = image.getWidth();
    // Frames are stacked from top to bottom. The division drops a remainder: 100 rows in 3 frames
    // give 33 each, and the last row is not drawn.
    frameHeight = frames > 0 ? image.getHeight() / frames : 0;
}

void BackgroundSlider::Strip::draw (juce::Graphics& g, int frame, float scale) const
{
    // Frame numbers are -1 just when a strip has no frames, so this return keeps a negative source
    // offset out of drawImage.
    if (! image.isValid() || frames == 0)
        return;

    g.drawImage (image, scaled (x, scale), scaled (y, scale), scaled (frameWidth, scale), scaled (frameHeight, scale),
                 0, frame * frameHeight, frameWidth, frameHeight);
}

BackgroundSlider::BackgroundSlider (const juce::String& name)
    : juce::Slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox)
{
    setName (name);
}

BackgroundSlider::~BackgroundSlider() = default;

void BackgroundSlider::setBackgroundImage (juce::Image image)
{
    background = image;
    repaint();
}

void BackgroundSlider::setFilmstrip (juce::Image strip, int numFrames)
{
    main.set (strip, numFrames);
    setRange (0.0, static_cast<double> (juce::jmax (0, numFrames - 1)), 1.0);
    repaint();
}

void BackgroundSlider::setSecondFilmstrip (juce::Image strip, int numFrames, bool reversed)
{
    second.set (strip, numFrames);
    secondReversed = reversed;
    repaint();
}

void BackgroundSlider::setFilmstripPosition (int x, int y)
{
    main.x = x;
    main.y = y;
    repaint();
}

void BackgroundSlider::setSecondFilmstripPosition (int x, int y)
{
    second.x = x;
    second.y = y;
    repaint();
}

int BackgroundSlider::getRangeLength() const
{
    return juce::roundToInt (getMaximum() - getMinimum());
}

int BackgroundSlider::getFrameFor (int numFrames) const
{
    if (numFrames <= 0)
        return -1;

    const auto length = getMaximum() - getMinimum();

    // A range without length has one position, and dividing by it would fail.
    if (length <= 0.0)
        return 0;

    const auto position = (getValue() - getMinimum()) / length;
    // With the range 0 to 63 and value 21, a 10-frame strip gives 21 / 63 * 9 = 3.
    return juce::jlimit (0, numFrames - 1, juce::roundToInt (position * (numFrames - 1)));
}

int BackgroundSlider::getMainFrame() const
{
    return getFrameFor (main.frames);
}

int BackgroundSlider::getSecondFrame() const
{
    const auto frame = getFrameFor (second.frames);

    if (frame < 0 || ! secondReversed)
        return frame;

    // Mirrors the index: frame 3 of 10 becomes 10 - 3 - 1 = 6.
    return second.frames - frame - 1;
}

void BackgroundSlider::paint (juce::Graphics& g)
{
    if (mfScale == 0.0f)
        return;

    if (background.isValid())
        g.drawImage (background, 0, 0, scaled (background.getWidth(), mfScale), scaled (background.getHeight(), mfScale),
                     0, 0, background.getWidth(), background.getHeight());

    // Painting order sets the layers: the main strip covers the second, and both cover the
    // background.
    second.draw (g, getSecondFrame(), mfScale);
    main.draw (g, getMainFrame(), mfScale);
}
