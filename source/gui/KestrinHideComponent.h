#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A translucent panel laid over a switched-off section: greys it out and takes the clicks
    over it while visible. A negative alpha keeps the colour's own alpha. */
class KestrinHideComponent : public juce::Component
{
public:
    KestrinHideComponent (juce::Colour colour, float alpha);

    void paint (juce::Graphics&) override;

private:
    float mAlpha;
    juce::Colour mColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestrinHideComponent)
};
