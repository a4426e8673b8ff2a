#pragma once

#include <juce_events/juce_events.h>

/** A notification for the editors: what happened (type) and a detail (value). */
class EventMessage : public juce::Message
{
public:
    /** Types in use; the receivers ignore any other. */
    enum Type
    {
        cabinetLibraryRead = 1,
        filterRunFinished = 2,
        connectivityAnswered = 3,
        currentCabinetChanged = 6,
        lineCountChanged = 7,
        updateFinished = 8
    };

    EventMessage (int eventType, int eventValue) : type (eventType), value (eventValue) {}

    const int type;
    const int value;
};
