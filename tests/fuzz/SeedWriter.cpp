// Writes the seed inputs of the fuzzers: saved states of a few processor set-ups
// into the first folder, presets into the second.
#include "fuzz/FuzzEnvironment.h"
#include "processor/KestrinProcess.h"
#include "processor/Preset.h"

#include <juce_events/juce_events.h>

#include <cstdio>

namespace
{
struct SeedSetUp
{
    const char* name;
    bool quillet;
    int numLines;
    float lineValue;
};

constexpr SeedSetUp seedSetUps[] = {
    { "quillet-2", true, 2, -1.0f },
    { "simulation-4", false, 4, 0.3f },
    { "simulation-20", false, 20, 0.7f },
};

void configure (KestrinProcess& processor, const SeedSetUp& setUp)
{
    processor.setParameter (rowQuilletMode, setUp.quillet ? 1.0f : 0.0f);
    processor.setNumInstances (setUp.numLines, false);

    if (setUp.lineValue < 0.0f)
        return;

    for (int line = 0; line < setUp.numLines; ++line)
        for (int row = numGlobalRows; row < numParameterRows; row += 3)
            if (row != rowMikingCabinet)
                processor.setParameter (numLineRows * line + row, setUp.lineValue);

    processor.setPairLinked (0, true);
    processor.loadInstanceCabinet (1, "/impulses/room.wav", false);
}

bool writeState (const juce::File& folder, const SeedSetUp& setUp)
{
    KestrinProcess processor;
    configure (processor, setUp);

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return folder.getChildFile (juce::String (setUp.name) + ".state").replaceWithData (state.getData(), state.getSize());
}

bool writePreset (const juce::File& folder, const SeedSetUp& setUp)
{
    Preset preset;
    preset.empty = 0;
    preset.product = Preset::productCurrent;
    preset.version = Preset::formatVersion;
    preset.instanceCount = setUp.numLines;
    preset.powerAmpLink = 0;
    preset.softwareMajor = 4;
    preset.softwareMinor = 4;
    preset.softwarePatch = 4;
    preset.global[rowQuilletMode] = setUp.quillet ? 1.0f : 0.0f;
    preset.pairLink.fill (0);

    for (int line = 0; line < setUp.numLines; ++line)
    {
        preset.cabinetName[(size_t) line] = "Line " + juce::String (line);
        preset.simulationMode[(size_t) line] = line % 2;

        if (setUp.lineValue >= 0.0f)
            preset.value[(size_t) line].fill (setUp.lineValue);
    }

    return preset.saveXml (folder.getChildFile (juce::String (setUp.name) + ".ksn").getFullPathName());
}
}

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: %s <state seed folder> <preset seed folder>\n", argv[0]);
        return 2;
    }

    kestrin::fuzz::useTemporaryDataRoot();
    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::File stateFolder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File presetFolder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));

    if (! stateFolder.createDirectory() || ! presetFolder.createDirectory())
    {
        std::fprintf (stderr, "cannot create the seed folders\n");
        return 1;
    }

    bool written = true;
    for (const auto& setUp : seedSetUps)
        written = writeState (stateFolder, setUp) && writePreset (presetFolder, setUp) && written;

    kestrin::fuzz::dispatchPendingMessages();
    return written ? 0 : 1;
}
