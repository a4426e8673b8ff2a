/*
 * Shows a level as a column of LED pictures. setLevel turns a linear gain into whole decibels and
 * hands it to the peak or the reduction setter by meter type. Both setters jump at once to a
 * stronger value but return one step a call, so the call rate sets the fall time; updateLeds then
 * shows the LEDs whose threshold is reached. Scale and spacing take effect only when resized runs.
 */
#include "gui/KestrinVUMeter.h"

#include <array>
#include <cmath>

namespace
{
// One row per meter type, top LED first; type 1 has six levels and repeats the last to fill its
// row.
constexpr std::array<std::array<int, 10>, 3> thresholds { {
    { 0, -3, -6, -9, -12, -15, -18, -24, -30, -36 },
    { 0, -6, -12, -18, -24, -36, -36, -36, -36, -36 },
    { -2, -4, -6, -8, -10, -12, -15, -18, -24, -30 },
} };

constexpr int reductionMeterType = 2;
constexpr int deepestReduction = -30;
}

KestrinVUMeter::KestrinVUMeter (int type, int ledCount)
    : meterType (juce::jlimit (0, 2, type)), numLeds (juce::jmax (0, ledCount))
{
    leds.resize (static_cast<size_t> (numLeds));
    setBufferedToImage (true);
}

KestrinVUMeter::~KestrinVUMeter()
{
    for (auto it = leds.rbegin(); it != leds.rend(); ++it)
        it->reset();
}

int KestrinVUMeter::getThreshold (int index) const noexcept
{
    const auto& row = thresholds[static_cast<size_t> (meterType)];
    return row[static_cast<size_t> (juce::jlimit (0, 9, index))];
}

void KestrinVUMeter::setLedImage (int index, juce::Image image)
{
    if (index < 0 || index >= numLeds)
        return;

    auto& led = leds[static_cast<size_t> (index)];

    if (led == nullptr)
    {
        led = std::make_unique<juce::ImageComponent> ("LED " + juce::String (index));
        led->setInterceptsMouseClicks (false, false);
        addChildComponent (*led);
    }

    led->setImage (image);
    updateLeds();
    resized();
}

void KestrinVUMeter::setLedSpacing (int spacing)
{
    ledSpacing = spacing;
}

void KestrinVUMeter::resized()
{
    for (size_t i = 0; i < leds.size(); ++i)
    {
        if (leds[i] == nullptr)
            continue;

        const auto picture = leds[i]->getImage();
        // The whole offset is rounded, not the step, so errors do not add up: spacing 7 at scale
        // 1.2 puts LED 5 at 42, not 40.
        leds[i]->setBounds (0,
                            juce::roundToInt (static_cast<float> (static_cast<int> (i) * ledSpacing) * mfScale),
                            juce::roundToInt (static_cast<float> (picture.getWidth()) * mfScale),
                            juce::roundToInt (static_cast<float> (picture.getHeight()) * mfScale));
    }
}

void KestrinVUMeter::setLevel (float gain)
{
    const auto finite = std::isfinite (gain);

    if (meterType == reductionMeterType)
    {
        // The cast below drops the fraction, so a gain of 0.5 (-6.02 dB) gives -6.
        if (! finite || gain >= 1.0f)
            setReductionLevel (0);
        else if (gain < 0.031f)
            setReductionLevel (deepestReduction);
        else
            setReductionLevel (static_cast<int> (20.0f * std::log10 (gain)));
        return;
    }

    // Here floor rounds down: 0.5 gives -7, which leaves a -6 LED dark.
    if (! finite || gain <= 0.01f)
        setPeakLevel (silentPeakLevel);
    else if (gain >= 1.0f)
        setPeakLevel (0);
    else
        setPeakLevel (static_cast<int> (std::floor (20.0f * std::log10 (gain))));
}

void KestrinVUMeter::setPeakLevel (int dB)
{
    if (dB == peakLevel)
        return;

    // A fall ignores the size of the drop: from 0, a request of -40 gives -3, then -6.
    if (dB > peakLevel)
        peakLevel = dB;
    else if (peakLevel > silentPeakLevel)
        peakLevel -= peakLevel < -18 ? 6 : 3;

    updateLeds();
}

void KestrinVUMeter::setReductionLevel (int dB)
{
    if (dB == reductionLevel)
        return;

    // With no reduction requested, -30 recovers by 3 up to -12, then by 2.
    if (dB < reductionLevel)
        reductionLevel = dB;
    else if (reductionLevel < 0)
        reductionLevel += reductionLevel < -12 ? 3 : 2;

    updateLeds();
}

void KestrinVUMeter::updateLeds()
{
    for (size_t i = 0; i < leds.size(); ++i)
    {
        if (leds[i] == nullptr)
            continue;

        const auto threshold = getThreshold (static_cast<int> (i));
        // A reduction of -7 lights the -2, -4 and -6 LEDs, from the top down; a peak of -7 on type
        // 0 lights -9 and below, from the bottom up.
        const auto lit = meterType == reductionMeterType ? reductionLevel <= threshold
                                                         : threshold <= peakLevel;
        leds[i]->setVisible (lit);
    }
}
