// Writes the two built-in cabinets as cabinet data files (216-byte header, body) into a
// folder and prints the measured properties of their default-microphone kernels at 96 kHz.
//   cabgen <output folder>

#include <cstdio>

#include "dsp/BuiltInCabinetSound.h"
#include "library/FactoryCabInfo.h"

namespace
{
// Lays the file out in memory as the header size, a 32-bit little-endian integer, then the header
// bytes, then the body. Both lookups go by name, and the name must be one that
// findBuiltInCabinetBody() knows, because the body is dereferenced at once.
bool writeCabinet (const BuiltInCabinet& cabinet, const juce::File& folder)
{
    const auto record = makeFactoryCabInfo (cabinet.name);
    const auto* body = findBuiltInCabinetBody (cabinet.name);
    juce::MemoryOutputStream out;
    out.writeInt (CabInfo::headerSize);
    out.write (record.header.data(), record.header.size());
    out.write (body->getData(), body->getSize());
    // Replaces an earlier file of that name whole, so a second run does not append to it.
    return folder.getChildFile (juce::String (cabinet.name) + ".vlm").replaceWithData (out.getData(), out.getDataSize());
}

void printFigures (int index)
{
    using namespace cabinet_sound;
    const auto& cabinet = getBuiltInCabinets()[static_cast<size_t> (index)];
    const auto centre = kernelFor ({ index });
    const auto edge = kernelFor ({ index, defaultBuiltInMicrophone, true, 0.0f, 0.0f });
    const auto back = kernelFor ({ index, defaultBuiltInMicrophone, false });
    const auto far = kernelFor ({ index, defaultBuiltInMicrophone, true, 1.0f, 1.0f });
    // Reference level for the band table: subtracting it cancels the kernel's overall gain, so
    // -6.0 in a row means 6 dB below the 500 to 1500 Hz band.
    const double mids = bandDb (centre, 500.0, 1500.0);

    std::printf ("%s, microphone %d, front, close, centre (dB relative to 500-1500 Hz)\n", cabinet.name, defaultBuiltInMicrophone);
    const double bands[][2] = { { 20, 50 }, { 90, 250 }, { 2000, 4000 }, { 8000, 12000 }, { 14000, 20000 } };
    for (const auto& band : bands)
        std::printf ("  %6.0f - %6.0f Hz  %7.1f\n", band[0], band[1], bandDb (centre, band[0], band[1]) - mids);
    std::printf ("  breakup ripple 1.5-5 kHz        %5.1f dB\n", rippleDb (centre, 1500.0, 5000.0));
    std::printf ("  3.5-6 kHz, centre minus edge    %5.1f dB\n", bandDb (centre, 3500, 6000) - bandDb (edge, 3500, 6000));
    std::printf ("  2-5 kHz, front minus back       %5.1f dB (back polarity %s)\n",
                 bandDb (centre, 2000, 5000) - bandDb (back, 2000, 5000), correlationSign (centre, back) < 0 ? "inverted" : "same");
    std::printf ("  onset close / far               %d / %d samples\n", onset (centre), onset (far));
    // Each figure is positive when the kernel subtracted holds less energy than the default one.
    std::printf ("  x2 / x3 energy below x          %5.1f / %5.1f dB\n",
                 energyDb (centre) - energyDb (kernelFor ({ index }, 1)), energyDb (centre) - energyDb (kernelFor ({ index }, 2)));
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: cabgen <output folder>\n");
        return 2;
    }

    // An absolute argument is taken as it is, a relative one from the working directory. A folder
    // that already exists counts as success.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    if (! folder.createDirectory())
        return 1;

    // A failed write ends the run with 1 and leaves the files already written in place.
    for (int i = 0; i < numBuiltInCabinets; ++i)
    {
        if (! writeCabinet (getBuiltInCabinets()[static_cast<size_t> (i)], folder))
            return 1;
        printFigures (i);
    }
    return 0;
}
