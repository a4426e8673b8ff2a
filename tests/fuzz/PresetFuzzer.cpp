// Writes each input to a preset file and reads it back through Preset::readXml.
#include "fuzz/FuzzEnvironment.h"
#include "processor/Preset.h"

#include <cstddef>
#include <cstdint>

namespace
{
juce::File* presetFile = nullptr;
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    kestrin::fuzz::initialiseFuzzEnvironment();
    presetFile = new juce::File (kestrin::fuzz::fuzzDataRoot().getChildFile ("input.ksn"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (! presetFile->replaceWithData (data, size))
        return 0;

    Preset preset;
    if (preset.readXml (presetFile->getFullPathName()))
        preset.createXml();

    return 0;
}
