#pragma once

#include "dsp/CabinetSynthesis.h"

#include <juce_core/juce_core.h>

#include <array>

/** One of the two cabinets whose data the plug-in makes itself. */
struct BuiltInCabinet
{
    const char* name;
    int sizeCode;                 // index into the cabinet size names
    const char* model;            // model text of the header block
    const char* description;
    const char* date;             // year-month-day
    int height, heightCm, offsetY;
    int micX, micY, micXBack, micYBack;
    CabinetModel physics;
};

constexpr int numBuiltInCabinets = 2;
constexpr int referenceImpulseLength = 1792;

const std::array<BuiltInCabinet, numBuiltInCabinets>& getBuiltInCabinets();

/** The built-in cabinet of that name, or null. */
const BuiltInCabinet* findBuiltInCabinet (const juce::String& name);

/** The synthesised 1,148,160-byte body of a built-in cabinet, made once per
    process on first use (thread-safe); null for another name. */
const juce::MemoryBlock* findBuiltInCabinetBody (const juce::String& name);

/** The reference impulse of the user-impulse alignment: the close, centred front
    impulse of the default microphone of the first built-in cabinet, starting 11
    samples before its peak, which is 0.9965. */
const std::array<float, referenceImpulseLength>& getReferenceImpulse();

/** Microphone of a cabinet that a new line selects. */
constexpr int defaultBuiltInMicrophone = 5;
