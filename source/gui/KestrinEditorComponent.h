#pragma once

#include <juce_events/juce_events.h>

/** What the views read and write of every value control alike. */
class KestrinEditorComponent
{
public:
    virtual ~KestrinEditorComponent() = default;

    virtual double getValue() const = 0;
    virtual void setValue (double value, juce::NotificationType notification) = 0;
};
