#pragma once

#include "dsp/CabinetData.h"
#include "support/TemporaryFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include <vector>

namespace impulse_fixtures
{
using TempFolder = kestrin::test::TemporaryFolder;

enum class CheckScheme { perBlock, running };

/** Sample index and value of the identification spike of a block. */
int spikeIndex (int slot) noexcept;
float spikeValue (int slot, int term, float scale) noexcept;

struct CabinetFileSpec
{
    juce::uint32 headerLength = 0;
    CheckScheme scheme = CheckScheme::perBlock;
    int corruptBlock = -1;      // block whose first check byte is flipped
    int sizeChange = 0;         // bytes added (or removed when negative) at the end
    float spikeScale = 1.0f;
};

/** A whole cabinet data file (header length, header, body) as bytes. */
juce::MemoryBlock makeCabinetData (const CabinetFileSpec& spec);

/** A ".kir" file: sample form (2048 samples) or spectrum form (three term records). */
struct KirSpec
{
    int version = 0;
    int dataOffset = 16;
    bool spectrumForm = false;
    int truncateBy = 0;
};
juce::MemoryBlock makeKirFile (const KirSpec& spec, const std::vector<float>& samplesOrMagnitudes,
                               const std::vector<int>& phases = {}, int phaseScale = 1);

/** Writes a WAV or AIFF file; channel c of frame i is channels[c][i]. */
bool writeAudioFile (const juce::File& file, const std::vector<std::vector<float>>& channels, double sampleRate,
                     int bitsPerSample);

/** The 24-bit integer of a float in -1 .. 1, as the files store it. */
int toInt24 (float value) noexcept;
} // namespace impulse_fixtures
