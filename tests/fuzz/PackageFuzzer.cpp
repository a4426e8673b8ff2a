// Unpacks each input as a cabinet package in a folder of its own, as the
// library read does with the packages of a cabinet folder.
#include "fuzz/FuzzEnvironment.h"
#include "library/CblListThread.h"

#include <cstddef>
#include <cstdint>

namespace
{
juce::File* folder = nullptr;
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    kestrin::fuzz::initialiseFuzzEnvironment();
    folder = new juce::File (kestrin::fuzz::fuzzDataRoot().getChildFile ("Cabinets"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    folder->deleteRecursively();
    folder->createDirectory();
    auto package = folder->getChildFile ("Fuzzed.mbcab");
    package.replaceWithData (data, size);

    bool md5Ok = false;
    CblListThread::unpackCabPackage (package, md5Ok, "00112233445566778899aabbccddeeff");
    CblListThread::unpackCabPackage (package, md5Ok, {});
    return 0;
}
