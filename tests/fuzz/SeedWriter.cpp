// Writes the binary seed inputs of the fuzzers, one folder per fuzzer below the
// folder named on the command line: saved states of a few processor set-ups,
// presets, cabinet data, user impulses, packages, descriptions, pictures,
// settings files and legacy presets. Hand-written text seeds live in seeds/.
#include "dsp/BuiltInCabinets.h"
#include "dsp/CabinetData.h"
#include "dsp/UserImpulseFiles.h"
#include "foundation/SettingsFile.h"
#include "fuzz/FuzzEnvironment.h"
#include "library/CabPackageFormat.h"
#include "library/FactoryCabInfo.h"
#include "processor/KestrinProcess.h"
#include "processor/LegacyPreset.h"
#include "processor/Preset.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdio>

namespace
{
struct SeedSetUp
{
    const char* name;
    bool quillet;
    int numLines;
    // A negative value leaves the lines as they start out; configure() then also skips the pair
    // link and the cabinet file.
    float lineValue;
};

constexpr SeedSetUp seedSetUps[] = {
    { "quillet-2", true, 2, -1.0f },
    { "simulation-4", false, 4, 0.3f },
    { "simulation-20", false, 20, 0.7f },
};

/** A seed folder of one fuzzer; every write through it is checked. */
class SeedFolder
{
public:
    SeedFolder (const juce::File& root, const char* fuzzer) : folder (root.getChildFile (fuzzer)) { ok = folder.createDirectory().wasOk(); }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    void write (const juce::String& name, const void* data, size_t size)
    {
        // The write stands before && so that it is still tried after an earlier failure, while ok
        // stays false once it has been.
        ok = file (name).replaceWithData (data, size) && ok;
    }

    void write (const juce::String& name, const juce::MemoryBlock& bytes) { write (name, bytes.getData(), bytes.getSize()); }

    /** One selector byte (the fuzzer's choice of file kind), then the file. */
    void write (const juce::String& name, juce::uint8 selector, const juce::MemoryBlock& bytes)
    {
        juce::MemoryBlock withSelector (&selector, 1);
        withSelector.append (bytes.getData(), bytes.getSize());
        write (name, withSelector);
    }

    void check (bool written) { ok = written && ok; }

    // Tested at the end of main(), so one failed write does not stop the other seeds.
    bool ok = true;

private:
    juce::File folder;
};

void configure (KestrinProcess& processor, const SeedSetUp& setUp)
{
    processor.setParameter (rowQuilletMode, setUp.quillet ? 1.0f : 0.0f);
    processor.setNumInstances (setUp.numLines, false);

    if (setUp.lineValue < 0.0f)
        return;

    for (int line = 0; line < setUp.numLines; ++line)
        for (int row = numGlobalRows; row < numParameterRows; row += 3)
            if (row != rowMikingCabinet)
                processor.setParameter (numLineRows * line + row, setUp.lineValue);

    processor.setPairLinked (0, true);
    processor.loadInstanceCabinet (1, "/impulses/room.wav", false);
}

void writeStates (SeedFolder& seeds)
{
    for (const auto& setUp : seedSetUps)
    {
        KestrinProcess processor;
        configure (processor, setUp);

        juce::MemoryBlock state;
        processor.getStateInformation (state);
        seeds.write (juce::String (setUp.name) + ".state", state);
    }
}

void writePresets (SeedFolder& seeds)
{
    for (const auto& setUp : seedSetUps)
    {
        // The fields are filled by hand, without a processor, from the same set-ups as the states;
        // here a line value fills the whole line, not each third row.
        Preset preset;
        preset.empty = 0;
        preset.product = Preset::productCurrent;
        preset.version = Preset::formatVersion;
        preset.instanceCount = setUp.numLines;
        preset.powerAmpLink = 0;
        preset.softwareMajor = 4;
        preset.softwareMinor = 4;
        preset.softwarePatch = 4;
        preset.global[rowQuilletMode] = setUp.quillet ? 1.0f : 0.0f;
        preset.pairLink.fill (0);

        for (int line = 0; line < setUp.numLines; ++line)
        {
            preset.cabinetName[(size_t) line] = "Line " + juce::String (line);
            preset.simulationMode[(size_t) line] = line % 2;

            if (setUp.lineValue >= 0.0f)
                preset.value[(size_t) line].fill (setUp.lineValue);
        }

        seeds.check (preset.saveXml (seeds.file (juce::String (setUp.name) + ".ksn").getFullPathName()));
    }
}

/** The first built-in cabinet as a data file: header length, header block, body. */
void writeCabinetData (SeedFolder& seeds)
{
    const auto& cabinet = getBuiltInCabinets().front();
    const auto record = makeFactoryCabInfo (cabinet.name);
    juce::MemoryOutputStream file;
    // writeInt() stores four bytes, lowest first; the header block written next must have just
    // this length for the body to start where the file says.
    file.writeInt (CabInfo::headerSize);
    file.write (record.header.data(), record.header.size());
    // The local variable cabinet does not hide the namespace here, because the lookup of a name
    // before :: ignores variables.
    file.write (findBuiltInCabinetBody (cabinet.name)->getData(), (size_t) cabinet::bodySize);
    seeds.write ("built-in.vlm", file.getMemoryBlock());

    // A header of another length before a body cut short.
    juce::MemoryOutputStream shortFile;
    // The file is 4 + 3 + 4096 = 4103 bytes: the length as 03 00 00 00, the letters abc, then the
    // start of the same body.
    shortFile.writeInt (3);
    shortFile.write ("abc", 3);
    shortFile.write (findBuiltInCabinetBody (cabinet.name)->getData(), 4096);
    seeds.write ("short.vlm", shortFile.getMemoryBlock());
}

/** A decaying impulse of length samples. */
std::vector<float> impulseSamples (int length)
{
    std::vector<float> samples ((size_t) length);

    // Each sample lies between -1 and 1: the sine starts at 0 and the envelope falls by a factor
    // of e each 200 samples, to about 0.00004 at 2048.
    for (int i = 0; i < length; ++i)
        samples[(size_t) i] = (float) (std::exp (-i / 200.0) * std::sin (i * 0.3));

    return samples;
}

juce::MemoryBlock audioFile (juce::AudioFormat& format, double rate)
{
    juce::MemoryBlock bytes;
    const auto samples = impulseSamples (2048);
    const float* channels[] = { samples.data() };
    {
        // The writer owns the memory stream, and destroying it completes the file and flushes into
        // bytes, so the inner scope must end before bytes is returned.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (new juce::MemoryOutputStream (bytes, false), rate, 1, 16, {}, 0));

        if (writer != nullptr)
            writer->writeFromFloatArrays (channels, 1, (int) samples.size());
    }
    return bytes;
}

/** A ".kir" file: version 1, data at offset 16, then dataSize bytes of 24-bit words. */
juce::MemoryBlock kirFile (int dataSize)
{
    juce::MemoryBlock bytes ((size_t) (16 + dataSize), true);
    auto* data = static_cast<juce::uint8*> (bytes.getData());
    data[0] = 1;
    data[1] = 16;
    const auto samples = impulseSamples (dataSize / 3);

    for (size_t i = 0; i < samples.size(); ++i)
    {
        // Samples within -1 to 1 scale to at most 8388607, the largest signed 24-bit value, and
        // are stored lowest byte first: 0.5 becomes 4194303, or 3fffff, written as ff ff 3f. A
        // negative sample keeps the low 24 bits of its two's complement.
        const auto word = (int) (samples[i] * 8388607.0f);
        data[16 + 3 * i] = (juce::uint8) word;
        data[16 + 3 * i + 1] = (juce::uint8) (word >> 8);
        data[16 + 3 * i + 2] = (juce::uint8) (word >> 16);
    }

    return bytes;
}

void writeUserImpulses (SeedFolder& seeds)
{
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    // The selectors are 0 for WAV, 1 for AIFF, and 2 and 3 for the two lengths of ".kir" file.
    seeds.write ("48k.wav", 0, audioFile (wav, 48000.0));
    seeds.write ("96k.wav", 0, audioFile (wav, 96000.0));
    seeds.write ("44k.aiff", 1, audioFile (aiff, 44100.0));
    seeds.write ("sample.kir", 2, kirFile (user_impulse::impulseLength * 3));
    // Each term takes 2 * 1024 * 3 + 3 = 6147 bytes, or 2049 words; the contents are the same
    // decaying tone as in sample.kir.
    seeds.write ("spectrum.kir", 3, kirFile (cabinet::numTerms * (2 * 1024 * 3 + 3)));
}

juce::MemoryBlock pngPicture (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colours::darkred, 0, 0, juce::Colours::wheat, (float) width, (float) height, false));
    g.fillAll();
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

juce::String hexOf (const juce::MemoryBlock& bytes)
{
    // Group size 0 leaves out the spaces that toHexString() otherwise puts between bytes.
    return juce::String::toHexString (bytes.getData(), (int) bytes.getSize(), 0);
}

// Serves both as a compressed description and as the base of the packages. Its text holds a named
// and a numeric reference.
const char* const descriptionText =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Cabinet Version=\"2\" Date=\"2021-03-04\" InfDate=\"2022-01-02\" Size=\"3\" "
    "Instrument=\"0\" Open=\"1\" Hauteur=\"60\" HauteurCm=\"61\" OffsetY=\"4\" CrdMicX=\"10\" CrdMicY=\"12\" Studio=\"Seed Room\">"
    "<CabDsc>Two &amp; twelve &#233;</CabDsc><mics><m name=\"Ribbon\"/><m name=\"Dynamic\"/></mics><Catgs><c name=\"Vintage\"/></Catgs>"
    "</Cabinet>";

juce::MemoryBlock zlibOf (const juce::String& text)
{
    juce::MemoryOutputStream compressed;
    {
        // Window bits of 0 select the zlib wrapper with the default window, not a gzip header. The
        // stream writes its end when destroyed, hence the inner scope before the block is taken.
        juce::GZIPCompressorOutputStream zlib (compressed, 6, 0);
        zlib << text;
    }
    return compressed.getMemoryBlock();
}

void writeDescriptions (SeedFolder& seeds)
{
    seeds.write ("version-2.mbcab", zlibOf (descriptionText));
    seeds.write ("version-1.mbcab", zlibOf ("<Cabinet Version=\"1\" CrdMicX=\"3\"><CabDsc>Old</CabDsc></Cabinet>"));
}

void writePictures (SeedFolder& seeds)
{
    seeds.write ("8x8.png", pngPicture (8, 8));
    seeds.write ("3x2.png", pngPicture (3, 2));
}

void writePackages (SeedFolder& seeds)
{
    juce::MemoryBlock data ("cabinet data bytes", 18);

    for (const bool separateData : { false, true })
    {
        // Parsed afresh for each package, so the Vlm and picture elements of the first do not turn
        // up in the second.
        auto document = juce::parseXML (descriptionText);
        auto* vlm = document->createNewChildElement ("Vlm");

        // The two packages differ here: with ext the element carries no bytes, otherwise the 18
        // data bytes stand in it as 36 hexadecimal digits.
        if (separateData)
            vlm->setAttribute ("ext", "1");
        else
            vlm->setAttribute ("Data", hexOf (data));

        document->createNewChildElement ("Image")->setAttribute ("Data", hexOf (pngPicture (4, 4)));
        document->createNewChildElement ("Image_c")->setAttribute ("Data", hexOf (pngPicture (2, 2)));
        const auto file = seeds.file (separateData ? "separate-data.mbcab" : "inline-data.mbcab");
        seeds.check (CabPackageFormat::write (file, *document));
    }
}

void writeSettings (SeedFolder& seeds)
{
    const auto file = seeds.file ("Kestrin Velmora.cfg");
    const SettingsFile settings (file, file);
    seeds.check (settings.save (SettingsFile::defaultValues (kestrin::fuzz::fuzzDataRoot(), juce::Rectangle<int> (0, 0, 1920, 1080))));
}

/** One selector byte (".preset", ".pqz", binary ".ksn"), then bytes of the sizes each kind needs. */
void writeLegacyPresets (SeedFolder& seeds)
{
    // Bytes run 0, 1, 2, 3, 4, 0 and so on, then the first two are replaced; size must be at least
    // 2.
    const auto filled = [] (size_t size, juce::uint8 first, juce::uint8 second) {
        juce::MemoryBlock bytes (size, true);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = (char) (i % 5);
        bytes[0] = (char) first;
        bytes[1] = (char) second;
        return bytes;
    };

    // The selector is the index that LegacyPresetFuzzer takes from the first byte modulo 3.
    seeds.write ("50.preset", 0, filled (50, 1, 2));
    seeds.write ("204.pqz", 1, filled (204, 3, 1));
    // In the ".ksn" seeds the second byte follows the version in the name, and the length changes
    // with it.
    seeds.write ("version-1.ksn", 2, filled (145, 3, 1));
    seeds.write ("version-2.ksn", 2, filled (1617, 3, 2));
    seeds.write ("version-3.ksn", 2, filled (10 + 2 * (size_t) LegacyPreset::blockSize, 3, 3));
}
}

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }

    // This must come before the framework starts, since it removes DISPLAY from the environment.
    kestrin::fuzz::useTemporaryDataRoot();
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto root = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    // The calls below address these folders by index, so their order here must match.
    SeedFolder folders[] = {
        { root, "state" }, { root, "preset" }, { root, "cabinet_data" }, { root, "user_impulse" }, { root, "description" },
        { root, "picture" }, { root, "package" }, { root, "settings" }, { root, "legacy_preset" },
    };

    writeStates (folders[0]);
    writePresets (folders[1]);
    writeCabinetData (folders[2]);
    writeUserImpulses (folders[3]);
    writeDescriptions (folders[4]);
    writePictures (folders[5]);
    writePackages (folders[6]);
    writeSettings (folders[7]);
    writeLegacyPresets (folders[8]);

    // Handles what was posted while the framework still exists; it ends with main().
    kestrin::fuzz::dispatchPendingMessages();

    for (const auto& folder : folders)
        if (! folder.ok)
        {
            std::fprintf (stderr, "cannot write every seed\n");
            return 1;
        }

    return 0;
}
