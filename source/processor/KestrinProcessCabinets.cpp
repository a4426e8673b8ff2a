#include "processor/KestrinProcess.h"

#include "foundation/SharedGlobals.h"

void KestrinProcess::loadInstanceCabinet (int line, const juce::String& reference, bool)
{
    if (juce::isPositiveAndBelow (line, maxInstances))
        mCabinetPath[(size_t) line] = reference;
}

juce::String KestrinProcess::getCabinetReference (int line) const
{
    const auto& stored = mCabinetPath[(size_t) line];

    if (stored.isNotEmpty())
        return stored;

    return juce::File (gSharedCabinetsFolder.get()).getChildFile (juce::String (cabinetDataExtension)).getFullPathName();
}

juce::String KestrinProcess::firstBuiltInCabinetName() const
{
    return {};
}
