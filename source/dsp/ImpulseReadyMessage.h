#pragma once

#include "library/CabInfo.h"

#include <juce_events/juce_events.h>

#include <array>
#include <vector>

/** The result of one impulse computation, handed to the simulation that asked for it. */
class ImpulseReadyMessage : public juce::Message
{
public:
    static constexpr int numTerms = 3;

    ImpulseReadyMessage() = default;
    ~ImpulseReadyMessage() override;

    /** The first 1792 samples of the x kernel; empty when that kernel has no storage. */
    std::vector<float> displayImpulse;

    /** Per term (x, x squared, x cubed), one packed unscaled spectrum per FFT size
        2048, 4096, ... up to partitionSize, in increasing size. */
    std::array<std::vector<std::vector<float>>, numTerms> kernelSpectra;

    /** The partition size the spectra were built for; a receiver with another size ignores them. */
    int partitionSize = 0;

    CabInfo cabinet;
    bool cabinetMissing = false;
    /** The requestNumber of the settings this impulse was computed from. */
    unsigned requestNumber = 0;
};
