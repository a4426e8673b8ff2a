#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

/** A resonance or notch of a response: gain in dB, width in octaves (Gaussian on a
    log-frequency axis). */
struct ResponseBump
{
    double frequency;
    double gainDb;
    double widthOctaves;
};

/** The tone of one microphone type. */
struct MicrophoneModel
{
    const char* name;             // at most 12 characters
    int pictureType;              // 0 dynamic, 1 condenser, 2 ribbon, 3 measurement
    double lowCutHz;              // first-order low cut of the capsule
    double highCutHz;             // second-order high roll-off of the capsule
    double proximityDb;           // bass lift at the closest position (0 for an omni)
    ResponseBump presence;        // capsule presence peak
    ResponseBump body;            // low-mid colour
};

/** The physical description of one closed-back guitar cabinet. */
struct CabinetModel
{
    double boxResonanceHz;        // closed-box resonance of speaker and cabinet
    double boxQ;
    std::array<ResponseBump, 3> panelModes;   // cabinet panel and standing-wave modes
    ResponseBump conePresence;    // the speaker's own presence rise
    double coneRollOffHz;         // steep roll-off on the cone axis, close
    double edgeRollOffHz;         // the same at the edge of the cone
    int breakupModes;             // narrow peaks and dips between 1.5 and 5 kHz
    double breakupDepthDb;
    double closeDelaySamples;     // direct sound at the close positions (96 kHz samples)
    double farExtraDelaySamples;  // added at the far positions
    double floorDelaySamples;     // floor reflection after the direct sound, far positions
    double floorGain;
    double backCutHz;             // the back panel's low-pass
    juce::uint32 seed;            // breakup pattern
    std::array<MicrophoneModel, 8> microphones;
};

/** Position corner values: distance 1 for positions 0 and 1, centre 1 for 1 and 3. */
constexpr double positionDistance (int position) noexcept { return position < 2 ? 1.0 : 0.0; }
constexpr double positionCentre (int position) noexcept { return (position & 1) != 0 ? 1.0 : 0.0; }

/** The 192 impulses (1992 samples each, block order of a cabinet body) of a model,
    scaled together so that the loudest sample is 0.9. Deterministic. */
std::vector<std::array<float, 1992>> synthesiseCabinetImpulses (const CabinetModel& model);

/** The same impulses encoded as a cabinet body with per-block check values. */
juce::MemoryBlock synthesiseCabinetBody (const CabinetModel& model);
