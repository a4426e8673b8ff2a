#pragma once

#include <juce_core/juce_core.h>

#include "foundation/DefinitionTables.h"

#include <array>

/** The settings of one plug-in object as a preset holds them: globals, instance count and
    links, and for every instance its rows and its cabinet or user impulse. Fields of value
    -1 are "not set". Values are normalised 0..1; files store them as whole numbers of steps. */
struct Preset
{
    Preset();

    /** Back to "holds nothing": empty, default rows and globals, every count and flag -1. */
    void reset();

    /** Writes the record as a ".ksn" XML file (through a temporary file that replaces the
        target only once it is complete); false when the file could not be written. */
    bool saveXml (const juce::String& path) const;

    /** Fills the record from a ".ksn" XML file; false for an empty path, a missing file,
        a folder or a file that is not XML (the record may then be partly filled). */
    bool readXml (const juce::String& path);

    /** The XML tree saveXml writes. */
    std::unique_ptr<juce::XmlElement> createXml() const;

    /** Fills the record from a parsed tree (the root's name is not checked). */
    void readFrom (const juce::XmlElement& root);

    /** Larger preset files are refused unread (a preset of every line is below 1 MB). */
    static constexpr juce::int64 maxFileBytes = 8 << 20;

    static constexpr int productCurrent = 3;
    static constexpr int productCompleted = 4;
    static constexpr int formatVersion = 8;

    int empty = 1;
    std::array<juce::String, maxInstances> cabinetName;
    std::array<int, maxInstances> simulationMode {};
    std::array<juce::String, maxInstances> impulsePath;
    std::array<std::array<float, numParameterRows>, maxInstances> value {};
    std::array<float, numGlobalRows> global {};
    int product = -1;
    int version = -1;
    int powerAmpLink = -1;
    std::array<int, maxInstances / 2> pairLink {};
    int softwareMajor = -1;
    int softwareMinor = -1;
    int softwarePatch = -1;
    int instanceCount = -1;
};

/** The file patterns the preset menus list: "*.ksn", "*.preset", "*.pqz". */
extern const juce::StringArray presetFilePatterns;

/** The whole number of steps a normalised value of the row is stored as (round half to even,
    in single precision); -1 for a value that is not finite. */
int presetStepsForValue (int row, float normalised);

/** The current number of a microphone stored under the old numbering; -1 outside 0..7. */
int renumberOldMicrophone (int oldNumber);

/** The part of a path after its last separator (the whole path when it has none). */
juce::String presetFileNamePart (const juce::String& path);

/** The extension of a path: from its last full stop when that comes after the last separator,
    else empty. */
juce::String presetExtensionPart (const juce::String& path);
