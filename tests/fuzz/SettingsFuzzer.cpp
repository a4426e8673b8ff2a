// Loads each input as the plug-in's settings file.
#include "foundation/SettingsFile.h"
#include "fuzz/FuzzEnvironment.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    kestrin::fuzz::initialiseFuzzEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto root = kestrin::fuzz::fuzzDataRoot();
    const SettingsFile settings (kestrin::fuzz::writeInputFile ("Kestrin Velmora.cfg", data, size),
                                 root.getChildFile ("legacy.cfg"));
    // The defaults are rebuilt for every input, so load starts from the same values whatever the
    // previous input held. The result is not checked: a run counts as failed only if it crashes or
    // hangs.
    auto values = SettingsFile::defaultValues (root, std::nullopt);
    settings.load (values);
    return 0;
}
