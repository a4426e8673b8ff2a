#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/** A column of LED pictures showing a peak level or a gain reduction.
    Type 0 is the 10-LED peak meter, 1 the 6-LED peak meter, 2 the 10-LED
    gain-reduction meter. LED 0 sits on top: the loudest level, or the
    smallest reduction. */
class KestrinVUMeter : public juce::Component
{
public:
    KestrinVUMeter (int type, int numLeds);
    ~KestrinVUMeter() override;

    /** Creates LED index as a hidden child showing the picture; indices
        outside 0..numLeds-1 are ignored. */
    void setLedImage (int index, juce::Image image);
    void setLedSpacing (int spacing);

    /** Takes a linear gain; a NaN or infinite gain is shown as the meter's
        rest state (-40 dB peak, no reduction). */
    void setLevel (float gain);
    void setPeakLevel (int dB);
    void setReductionLevel (int dB);

    int getPeakLevel() const noexcept { return peakLevel; }
    int getReductionLevel() const noexcept { return reductionLevel; }

    /** The threshold in dB of LED index for this meter's type. */
    int getThreshold (int index) const noexcept;

    void resized() override;

    /** GUI scale; the owner writes it before it lays the meter out. */
    float mfScale = 0.0f;

    static constexpr int silentPeakLevel = -40;

private:
    void updateLeds();

    std::vector<std::unique_ptr<juce::ImageComponent>> leds;
    int peakLevel = silentPeakLevel;
    int reductionLevel = 0;
    int meterType;
    int ledSpacing = 0;
    int numLeds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestrinVUMeter)
};
