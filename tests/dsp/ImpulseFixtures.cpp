/*
 * Builds byte images of cabinet data and ".kir" files in memory and writes audio files to disk, as
 * input for tests of the code that reads them. Both image makers put samples through toInt24 and
 * the 24-bit writer, while the spike functions let a test work out what a given block holds.
 * Deliberate damage, such as a flipped check byte or a changed length, comes after the content it
 * damages, so the rest of the image stays consistent.
 */
#include "dsp/ImpulseFixtures.h"

#include <cmath>

namespace impulse_fixtures
{
// Slots lie three samples apart because each spike is followed by its negated copy: slot 0 uses
// samples 200 and 201, slot 1 uses 203 and 204.
int spikeIndex (int slot) noexcept
{
    return 200 + 3 * slot;
}

// Slot and term can be swapped without changing the value, so the position tells the slot and the
// value then tells the term: slot 2, term 1 at scale 1 gives 0.006.
float spikeValue (int slot, int term, float scale) noexcept
{
    return scale * 0.001f * static_cast<float> ((slot + 1) * (term + 1));
}

// Nothing is clamped: 0.5 becomes 4194304, but 1.0 becomes 8388608, one more than a signed 24-bit
// number holds, so callers keep values below 1.
int toInt24 (float value) noexcept
{
    return static_cast<int> (std::lround (static_cast<double> (value) * 8388608.0));
}

namespace
{
// Low byte first. The unsigned conversion keeps the two's complement bits, so -1 is stored as ff
// ff ff.
void putInt24 (juce::uint8* where, int value)
{
    const auto bits = static_cast<juce::uint32> (value);
    where[0] = static_cast<juce::uint8> (bits & 0xff);
    where[1] = static_cast<juce::uint8> ((bits >> 8) & 0xff);
    where[2] = static_cast<juce::uint8> ((bits >> 16) & 0xff);
}

// High byte first, the reverse of the sample order: 0x1234 is stored as 12 34.
void putChecks (juce::uint8* where, int a, int b)
{
    where[0] = static_cast<juce::uint8> ((a >> 8) & 0xff);
    where[1] = static_cast<juce::uint8> (a & 0xff);
    where[2] = static_cast<juce::uint8> ((b >> 8) & 0xff);
    where[3] = static_cast<juce::uint8> (b & 0xff);
}
} // namespace

juce::MemoryBlock makeCabinetData (const CabinetFileSpec& spec)
{
    const size_t bodyStart = 4 + spec.headerLength;
    juce::MemoryBlock data (bodyStart + cabinet::bodySize, true);
    auto* bytes = static_cast<juce::uint8*> (data.getData());
    const juce::uint32 length = spec.headerLength;
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<juce::uint8> ((length >> (8 * i)) & 0xff);
    for (size_t i = 4; i < bodyStart; ++i)
        bytes[i] = static_cast<juce::uint8> (i * 7);

    // These two sums run on across all blocks, while t1 and t2 below restart in each block.
    int s1 = 0, s2 = 0;
    for (int block = 0; block < cabinet::numBlocks; ++block)
    {
        const int slot = block / cabinet::numTerms, term = block % cabinet::numTerms;
        juce::uint8* b = bytes + bodyStart + static_cast<size_t> (block) * cabinet::blockBytes;
        putInt24 (b + 3 * spikeIndex (slot), toInt24 (spikeValue (slot, term, spec.spikeScale)));
        putInt24 (b + 3 * (spikeIndex (slot) + 1), -toInt24 (spikeValue (slot, term, spec.spikeScale)));

        int t1 = 0, t2 = 0;
        for (int i = 0; i < cabinet::blockSampleBytes; ++i)
        {
            // The spikes must already be in place here. The t sums take bytes as unsigned and the
            // s sums as signed: 0xff adds 255 to t1 but -1 to s1. Since % keeps the sign, s1 and
            // s2 can be negative until the mask below turns -1 into 65535.
            t1 = (t1 + b[i]) % 65536;
            t2 = (t2 + t1) % 65536;
            s1 = (s1 + static_cast<juce::int8> (b[i])) % 65536;
            s2 = (s2 + s1) % 65536;
        }
        if (spec.scheme == CheckScheme::perBlock)
            putChecks (b + cabinet::blockSampleBytes, t1, t2);
        else
            putChecks (b + cabinet::blockSampleBytes, s1 & 0xffff, s2 & 0xffff);

        // The sums cover sample bytes only, so this damage does not spread to later blocks. The
        // default of -1 matches no block.
        if (block == spec.corruptBlock)
            b[cabinet::blockSampleBytes] ^= 0x5a;
    }

    data.setSize (static_cast<size_t> (static_cast<juce::int64> (data.getSize()) + spec.sizeChange), true);
    return data;
}

juce::MemoryBlock makeKirFile (const KirSpec& spec, const std::vector<float>& values, const std::vector<int>& phases,
                               int phaseScale)
{
    // 1024 magnitudes and 1024 phases of three bytes each, then one three-byte scale: 6147 bytes.
    const int recordSize = 2 * 1024 * 3 + 3;
    const int dataSize = spec.spectrumForm ? 3 * recordSize : 2048 * 3;
    // The offset must be 13 to 255, as the header uses byte 12 and stores the offset in one byte.
    juce::MemoryBlock data (static_cast<size_t> (spec.dataOffset + dataSize), true);
    auto* bytes = static_cast<juce::uint8*> (data.getData());
    bytes[0] = static_cast<juce::uint8> (spec.version);
    bytes[1] = static_cast<juce::uint8> (spec.dataOffset);
    bytes[12] = spec.spectrumForm ? 0 : 1;
    juce::uint8* d = bytes + spec.dataOffset;

    if (spec.spectrumForm)
    {
        for (int t = 0; t < 3; ++t)
        {
            juce::uint8* record = d + t * recordSize;
            // Magnitudes are stored divided by 1.2, so 0.6 is written as 0.5. Bins without a value
            // stay zero.
            for (int k = 0; k < 1024 && k < static_cast<int> (values.size()); ++k)
                putInt24 (record + 3 * k, toInt24 (values[static_cast<size_t> (k)] / 1.2f));
            for (int k = 0; k < 1024 && k < static_cast<int> (phases.size()); ++k)
                putInt24 (record + 3 * (1024 + k), phases[static_cast<size_t> (k)]);
            putInt24 (record + 6144, phaseScale);
        }
    }
    else
    {
        for (int i = 0; i < 2048 && i < static_cast<int> (values.size()); ++i)
            putInt24 (d + 3 * i, toInt24 (values[static_cast<size_t> (i)]));
    }

    data.setSize (data.getSize() - static_cast<size_t> (spec.truncateBy));
    return data;
}

bool writeAudioFile (const juce::File& file, const std::vector<std::vector<float>>& channels, double sampleRate,
                     int bitsPerSample)
{
    std::unique_ptr<juce::AudioFormat> format;
    if (file.hasFileExtension ("wav"))
        format = std::make_unique<juce::WavAudioFormat>();
    else
        format = std::make_unique<juce::AiffAudioFormat>();

    // An output stream on an existing file would append to the old content.
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;

    const auto numChannels = static_cast<unsigned int> (channels.size());
    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), sampleRate, numChannels,
                                                                              bitsPerSample, {}, 0));
    if (writer == nullptr)
        return false;
    // The writer owns the stream once it exists. Before that the unique_ptr must keep it, so that
    // a failed creation still frees it.
    stream.release();

    // Needs at least one channel, and no channel shorter than the first.
    juce::AudioBuffer<float> buffer (static_cast<int> (numChannels), static_cast<int> (channels[0].size()));
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, channels[static_cast<size_t> (c)][static_cast<size_t> (i)]);
    return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}
} // namespace impulse_fixtures
