// The first byte of an input chooses the legacy preset kind (".preset", ".pqz",
// binary ".ksn"); the rest is read as such a file and its values are taken.
#include "fuzz/FuzzEnvironment.h"
#include "processor/LegacyPreset.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    kestrin::fuzz::initialiseFuzzEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;

    static const char* const names[] = { "fuzzed.preset", "fuzzed.pqz", "fuzzed.ksn" };
    const auto kind = data[0] % 3;
    const auto path = kestrin::fuzz::writeInputFile (names[kind], data + 1, size - 1).getFullPathName();

    LegacyPreset preset;
    const bool read = kind == 0 ? preset.readPresetFile (path) : kind == 1 ? preset.readPqzFile (path) : preset.readKsnFile (path);

    if (read)
        for (int number = 0; number < LegacyPreset::blockSize; number += 7)
            preset.getValue (number % maxInstances, number);

    return 0;
}
