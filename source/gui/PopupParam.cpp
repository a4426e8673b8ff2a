/*
 * Supplies the preset menu's wildcards, taking their count from the array so both stay in step.
 */
#include "gui/PopupParam.h"

namespace
{
const juce::String presetPatterns[] { "*.ksn", "*.preset", "*.pqz" };
}

int PresetPopupParam::getNumFilePatterns()
{
    return static_cast<int> (std::size (presetPatterns));
}

const juce::String* PresetPopupParam::getFilePatterns()
{
    return presetPatterns;
}
