// Reads each input as a cabinet data file and computes a line's impulse from it.
#include "dsp/ImpulseComputation.h"
#include "fuzz/FuzzEnvironment.h"

#include <cstddef>
#include <cstdint>

namespace
{
ImpulseComputation* computation = nullptr;
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    kestrin::fuzz::initialiseFuzzEnvironment();
    computation = new ImpulseComputation();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    ImpulseSettings settings;
    settings.cabinet.name = "Fuzzed";
    settings.cabinet.dataFile = kestrin::fuzz::writeInputFile ("Fuzzed.vlm", data, size).getFullPathName();
    computation->computeImpulse (settings, 48000, [] { return false; });
    return 0;
}
