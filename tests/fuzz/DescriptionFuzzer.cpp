// Parses each input as a compressed cabinet description and applies it to a record.
#include "fuzz/FuzzEnvironment.h"
#include "library/CabInfoFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    kestrin::fuzz::initialiseFuzzEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (const auto root = parseCabInfoDescription (data, size))
    {
        CabInfo record;
        applyCabInfoDescription (*root, kestrin::fuzz::fuzzDataRoot().getChildFile ("Fuzzed.vlm"), record);
        compareCabInfo (record, CabInfo());
    }

    return 0;
}
