/*
 * Paints a rotary slider from image strips whose frames are stacked vertically. The setters cut
 * each strip into frames and request a repaint; paint() then derives the knob frame, the lamp and
 * the overlay frame from the slider's current value. Positions are reference coordinates
 * multiplied by mfScale.
 */
#include "gui/PowerAmpSlider.h"

namespace
{
int scaled (int value, float scale)
{
    return juce::roundToInt (static_cast<float> (value) * scale);
}

void drawPicture (juce::Graphics& g, const juce::Image& picture, int x, int y, float scale)
{
    if (picture.isValid())
        g.drawImage (picture, scaled (x, scale), scaled (y, scale),
                     scaled (picture.getWidth(), scale), scaled (picture.getHeight(), scale),
                     0, 0, picture.getWidth(), picture.getHeight());
}
}

void PowerAmpSlider::Strip::set (juce::Image strip, int numFrames)
{
    image = strip;
    frames = numFrames;
    frameWidth = image.getWidth();
    // Whole-number division: 3100 rows in 31 frames give 100 each. A null image or one with fewer
    // rows than frames gives 0, which draw() skips. numFrames must not be 0.
    frameHeight = image.getHeight() / numFrames;
}

void PowerAmpSlider::Strip::draw (juce::Graphics& g, int frame, int x, int y, float scale) const
{
    if (! image.isValid() || frameHeight == 0)
        return;

    g.drawImage (image, scaled (x, scale), scaled (y, scale), scaled (frameWidth, scale), scaled (frameHeight, scale),
                 0, juce::jlimit (0, frames - 1, frame) * frameHeight, frameWidth, frameHeight);
}

PowerAmpSlider::PowerAmpSlider (const juce::String& name)
    : juce::Slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox)
{
    setName (name);
}

PowerAmpSlider::~PowerAmpSlider() = default;

void PowerAmpSlider::setFrontImage (juce::Image image)
{
    front = image;
    repaint();
}

void PowerAmpSlider::setLedImage (juce::Image image)
{
    led = image;
    repaint();
}

void PowerAmpSlider::setKnobStrip (juce::Image strip)
{
    knob.set (strip, knobFrames);
    // One step per frame lets getKnobFrame() use the value directly as a frame index.
    setRange (0.0, knobFrames - 1, 1.0);
    repaint();
}

void PowerAmpSlider::setOverlayStrip (juce::Image strip)
{
    overlay.set (strip, overlayFrames);
    repaint();
}

void PowerAmpSlider::setBackgroundStrips (juce::Image s0, juce::Image s1, juce::Image s2, juce::Image s3, juce::Image s4)
{
    const std::array<juce::Image, 5> strips { s0, s1, s2, s3, s4 };

    for (size_t i = 0; i < strips.size(); ++i)
        backgrounds[i].set (strips[i], backgroundFrames);

    repaint();
}

int PowerAmpSlider::getKnobFrame() const
{
    return juce::roundToInt (getValue());
}

int PowerAmpSlider::getOverlayFrame() const
{
    // Maps the knob's 31 positions to the overlay's 16 frames: value 1 gives 0.52 and frame 1,
    // value 30 gives 15.48 and frame 15, so the result stays inside the strip.
    return juce::roundToInt (static_cast<double> (overlayFrames) * getValue() / static_cast<double> (knobFrames));
}

bool PowerAmpSlider::isLedShown() const
{
    return getValue() > 0.0;
}

void PowerAmpSlider::paint (juce::Graphics& g)
{
    if (mfScale == 0.0f)
        return;

    drawPicture (g, front, 0, 162, mfScale);
    knob.draw (g, getKnobFrame(), 139, 163, mfScale);

    if (isLedShown())
        drawPicture (g, led, 39, 174, mfScale);

    const auto k = getOverlayFrame();

    // The background strips have 15 frames, one fewer than the overlay, and none for overlay frame
    // 0. Overlay frame 1 therefore pairs with background frame 0.
    if (k > 0 && selectedBackground >= 0)
        backgrounds[static_cast<size_t> (selectedBackground)].draw (g, k - 1, 63, 15, mfScale);

    overlay.draw (g, k, 63, 15, mfScale);
}
