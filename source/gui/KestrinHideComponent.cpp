/*
 * Paints one colour over its bounds as a veil.
 */
#include "gui/KestrinHideComponent.h"

KestrinHideComponent::KestrinHideComponent (juce::Colour colour, float alpha) : mAlpha (alpha), mColour (colour)
{
}

void KestrinHideComponent::paint (juce::Graphics& g)
{
    g.setColour (mColour);

    // Must follow setColour(), which resets the opacity.
    if (mAlpha >= 0.0f)
        g.setOpacity (mAlpha);

    g.fillRoundedRectangle (getLocalBounds().toFloat(), 0.5f);
}
