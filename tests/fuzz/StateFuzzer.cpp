// Feeds each input to one processor as a saved host state, then saves it again.
#include "fuzz/FuzzEnvironment.h"
#include "processor/KestrinProcess.h"

#include <cstddef>
#include <cstdint>

namespace
{
KestrinProcess* processor = nullptr;
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    kestrin::fuzz::initialiseFuzzEnvironment();
    processor = new KestrinProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    processor->setStateInformation (data, (int) size);

    juce::MemoryBlock saved;
    processor->getStateInformation (saved);

    kestrin::fuzz::dispatchPendingMessages();
    return 0;
}
