// The first byte of an input chooses the kind of user impulse file (WAV, AIFF,
// ".kir" sample or spectrum form); the rest is that file, read as a line would.
#include "dsp/UserImpulseFiles.h"
#include "fuzz/FuzzEnvironment.h"

#include <cstddef>
#include <cstdint>

namespace
{
Resampler* resampler96To88 = nullptr;
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    kestrin::fuzz::initialiseFuzzEnvironment();
    resampler96To88 = new Resampler();
    resampler96To88->setup (96000, 88200, user_impulse::impulseLength, user_impulse::windowLength);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;

    static const char* const names[] = { "impulse.wav", "impulse.aiff", "sample.kir", "spectrum.kir" };
    const auto kind = data[0] % 4;
    const auto file = kestrin::fuzz::writeInputFile (names[kind], data + 1, size - 1);
    const auto never = [] { return false; };

    user_impulse::Impulse impulse {};
    static ImpulseTermSet terms {};

    if (kind < 2)
        user_impulse::loadAudioImpulseFile (file, 44100, 2, impulse, never);
    else if (kind == 2)
        user_impulse::loadSampleImpulseFile (file, 44100, *resampler96To88, impulse);
    else
        user_impulse::loadSpectrumImpulseFile (file, terms);

    return 0;
}
