/*
 * Loads impulse responses from disk, either from ".kir" files with 24-bit samples or spectra, or
 * from WAV and AIFF audio. The ".kir" loaders share one header check and then decode fixed-size
 * records. Audio passes a chain of header checks before the framework's reader allocates for it or
 * decodes it, then is cut to length, resampled, normalised and aligned to a reference. The
 * destination is written only after the file has been read and accepted, so a refused file leaves
 * the previous impulse in place. The integer results are 0 for success, 1 for a missing file and
 * higher values for other failures.
 */
#include "dsp/UserImpulseFiles.h"

#include "dsp/BuiltInCabinets.h"
#include "dsp/ImpulseAlignment.h"
#include "foundation/OutsideFile.h"
#include "foundation/TraceLog.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace user_impulse
{
namespace
{
constexpr int kirSampleDataSize = impulseLength * 3;
constexpr int kirSpectrumBins = 1024;
// One term holds 1024 magnitudes, then 1024 phases, then one scale value, at 3 bytes each: 6147
// bytes.
constexpr int kirTermRecordSize = 2 * kirSpectrumBins * 3 + 3;
constexpr int kirSpectrumDataSize = cabinet::numTerms * kirTermRecordSize;
// The data offset is stored in a single byte, so it cannot be larger.
constexpr int kirMaxDataOffset = 255;

bool isMissing (const juce::File& file)
{
    return file.getFullPathName().isEmpty() || file.isDirectory() || ! file.existsAsFile();
}

int int24At (const juce::uint8* bytes) noexcept
{
    // The three little-endian bytes go into the top of the word so that their sign bit becomes the
    // sign of the 32-bit value. The low byte is zero, so the division is exact: FF FF FF becomes
    // -256 and then -1.
    const auto word = static_cast<juce::uint32> ((bytes[2] << 24) | (bytes[1] << 16) | (bytes[0] << 8));
    return static_cast<juce::int32> (word) / 256;
}

/** Reads the header and data of a ".kir" file; on success data points at its data. */
int readKirFile (const juce::File& file, int dataSize, juce::MemoryBlock& content, const juce::uint8*& data)
{
    if (isMissing (file))
        return 1;

    auto stream = openOutsideFile (file, "User impulse");
    if (stream == nullptr)
        return 2;

    // Reads enough for the largest possible offset and no more, however big the file is. A shorter
    // file just gives a smaller block, which the size tests below catch.
    stream->readIntoMemoryBlock (content, kirMaxDataOffset + dataSize);
    const auto* bytes = static_cast<const juce::uint8*> (content.getData());
    if (content.getSize() < 2 || bytes[0] > 1)
        return 3;

    const int dataOffset = bytes[1];
    // Guarantees that dataSize bytes follow data, so the callers index their records without
    // further tests. The pointer refers into content, which must outlive it.
    if (content.getSize() < static_cast<size_t> (dataOffset + dataSize))
        return 3;

    data = bytes + dataOffset;
    return 0;
}

// The extension alone picks the format, in either letter case; null means an unsupported type.
std::unique_ptr<juce::AudioFormat> formatForExtension (const juce::File& file)
{
    const auto extension = file.getFileExtension().toLowerCase();
    if (extension == ".wav")
        return std::make_unique<juce::WavAudioFormat>();
    if (extension == ".aif" || extension == ".aiff")
        return std::make_unique<juce::AiffAudioFormat>();
    return {};
}

/** False when a wave file's cue, sampler or instrument chunk declares more bytes than the file
    holds: the framework's reader allocates such a chunk's declared size (up to 4 GiB) before it
    reads it. Other chunks may run past the end (a sound chunk whose writer left its size open);
    the walk ends there. Leaves the stream at its start. */
bool metadataChunksFitTheFile (juce::InputStream& in)
{
    const auto size = in.getTotalLength();
    char id[4] = {};
    bool fits = true;

    if (in.read (id, 4) == 4 && (std::memcmp (id, "RIFF", 4) == 0 || std::memcmp (id, "RF64", 4) == 0))
    {
        // The reader walks the chunks up to the end the header declares.
        const auto end = std::min (size, 8 + static_cast<juce::int64> (static_cast<juce::uint32> (in.readInt())));

        // The first chunk follows the 12 bytes of file id, size and form type. A chunk header
        // takes 8 bytes, so the walk stops when fewer remain.
        for (juce::int64 position = 12; position + 8 <= end;)
        {
            in.setPosition (position);
            in.read (id, 4);
            // Going through the unsigned type keeps sizes of 2 GiB and more positive, so position
            // can only move forward.
            const auto length = static_cast<juce::int64> (static_cast<juce::uint32> (in.readInt()));

            if (position + 8 + length > size)
            {
                fits = ! (std::memcmp (id, "cue ", 4) == 0 || std::memcmp (id, "smpl", 4) == 0
                          || std::memcmp (id, "inst", 4) == 0 || std::memcmp (id, "INST", 4) == 0);
                break;
            }

            // Chunks are padded to an even length: one of 5 bytes advances the position by 14.
            position += 8 + length + (length & 1);
        }
    }

    in.setPosition (0);
    return fits;
}

/** Frames a file of fileSize bytes can hold at most, whatever its header claims. */
juce::int64 framesTheFileCanFill (juce::int64 fileSize, const juce::AudioFormatReader& reader)
{
    // Two channels of 24 bits make 6 bytes a frame, so 4800 bytes hold at most 800 frames. The
    // lower bounds of 1 keep the divisor from being zero.
    const auto bytesPerFrame = std::max<juce::int64> (1, static_cast<juce::int64> (reader.numChannels)
                                                             * std::max<juce::int64> (1, reader.bitsPerSample / 8));
    return fileSize / bytesPerFrame;
}

/** The readers divide by the frame's size and read at most 5760 bytes of frames at a time: a
    header with no whole bytes per sample, or very many channels, would stop or hang them. */
bool hasReadableFrames (const juce::AudioFormatReader& reader)
{
    constexpr unsigned int maxChannels = 64;
    const auto bits = reader.bitsPerSample;
    return reader.numChannels >= 1 && reader.numChannels <= maxChannels
           && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
}

void normalise (std::vector<float>& samples)
{
    float peak = 0.0f;
    for (float v : samples)
        peak = std::max (peak, std::abs (v));
    // A silent impulse has no peak to divide by and stays all zeros.
    if (peak > 0.0f)
        for (float& v : samples)
            v /= peak;
}
} // namespace

// Maps each host rate to the top rate of its family, 96000 or 88200. For other rates the result is
// 0, which makes the audio loader keep the file's own rate.
int processingRateFor (int hostRate) noexcept
{
    switch (hostRate)
    {
        case 12000: case 24000: case 48000: case 96000: case 192000: return 96000;
        case 11025: case 22050: case 44100: case 88200: case 176400: return 88200;
        default: return 0;
    }
}

bool convertsTo88200 (int hostRate) noexcept
{
    return hostRate == 44100 || hostRate == 88200 || hostRate == 176400;
}

int loadSampleImpulseFile (const juce::File& file, int hostRate, Resampler& resampler96To88, Impulse& impulse)
{
    juce::MemoryBlock content;
    const juce::uint8* data = nullptr;
    if (const int result = readKirFile (file, kirSampleDataSize, content, data); result != 0)
        return result;

    // Dividing by 2 to the power 23 maps the 24-bit range to -1 up to just below 1.
    for (int i = 0; i < impulseLength; ++i)
        impulse[static_cast<size_t> (i)] = static_cast<float> (int24At (data + 3 * i)) / 8388608.0f;

    if (convertsTo88200 (hostRate))
        resampler96To88.process (impulse.data());
    return 0;
}

int loadSpectrumImpulseFile (const juce::File& file, ImpulseTermSet& terms)
{
    juce::MemoryBlock content;
    const juce::uint8* data = nullptr;
    if (const int result = readKirFile (file, kirSpectrumDataSize, content, data); result != 0)
        return result;

    for (int t = 0; t < cabinet::numTerms; ++t)
    {
        const juce::uint8* record = data + t * kirTermRecordSize;
        // The scale follows both tables and turns the stored integers into phases; a scale of 0
        // gives phase 0 instead of a division by zero.
        const int scale = int24At (record + 2 * kirSpectrumBins * 3);
        auto& term = terms[static_cast<size_t> (t)];
        for (int k = 0; k < kirSpectrumBins; ++k)
        {
            term.magnitude[static_cast<size_t> (k)] = static_cast<float> (int24At (record + 3 * k)) / 8388608.0f * 1.2f;
            const int phase = int24At (record + 3 * (kirSpectrumBins + k));
            term.phase[static_cast<size_t> (k)] = scale != 0 ? static_cast<float> (phase) / static_cast<float> (scale) : 0.0f;
        }
        // The file stores bins 0 to 1023, so the bin above them is set here to keep no stale
        // values.
        term.magnitude[kirSpectrumBins] = 0.0f;
        term.phase[kirSpectrumBins] = 0.0f;
    }
    return 0;
}

int loadAudioImpulseFile (const juce::File& file, int hostRate, int alignmentMode, Impulse& impulse,
                          const StopCheck& shouldStop)
{
    if (isMissing (file))
        return 1;

    Resampler resampler;
    // Every failure past the existence test gives 2, including a stop requested while loading.
    return readUserImpulseFile (resampler, file, impulse, hostRate, alignmentMode, shouldStop) ? 0 : 2;
}

bool readUserImpulseFile (Resampler& resampler, const juce::File& file, Impulse& impulse, int hostRate,
                          int alignmentMode, const StopCheck& shouldStop)
{
    const auto format = formatForExtension (file);
    if (format == nullptr)
        return false;

    auto stream = openOutsideFile (file, "User impulse");
    if (stream == nullptr)
        return false;

    // Must come before the reader is created, since creating it is what allocates the declared
    // chunk sizes.
    if (! metadataChunksFitTheFile (*stream))
    {
        traceLog ("User impulse refused: a chunk of its header declares more bytes than the file holds: %s",
                  file.getFullPathName().toRawUTF8());
        return false;
    }

    // Taken now because the next statement gives the stream away. The reader owns it on success,
    // and the true argument has it deleted on failure.
    const auto fileSize = stream->getTotalLength();
    const std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (stream.release(), true));
    if (reader == nullptr)
        return false;

    // Written as a negated range so that a NaN rate, which fails both comparisons, is refused too.
    if (! (reader->sampleRate >= minFileRate && reader->sampleRate <= maxFileRate))
    {
        traceLog ("User impulse refused: its sample rate %.0f Hz is outside %.0f to %.0f Hz: %s", reader->sampleRate,
                  minFileRate, maxFileRate, file.getFullPathName().toRawUTF8());
        return false;
    }

    if (! hasReadableFrames (*reader))
    {
        traceLog ("User impulse refused: its header declares %u channel(s) of %u bits a sample, which cannot be read: %s", reader->numChannels,
                  reader->bitsPerSample, file.getFullPathName().toRawUTF8());
        return false;
    }

    // The rate bound caps every length below: at most maxSeconds * maxFileRate samples.
    const int fileRate = static_cast<int> (reader->sampleRate);
    // The smallest of the declared length, the time limit and what the file's bytes can hold wins,
    // so a false header cannot force a huge buffer. A negative length counts as 0.
    const auto readable = static_cast<int> (std::max<juce::int64> (0, std::min ({ reader->lengthInSamples,
                                                                                   static_cast<juce::int64> (maxSeconds * fileRate),
                                                                                   framesTheFileCanFill (fileSize, *reader) })));
    // Short files are padded with silence to a full window, so the offset search has at least
    // windowLength samples to work on.
    const int length = std::max (readable, windowLength);

    juce::AudioBuffer<float> buffer (1, length);
    buffer.clear();
    // The two flags select the left channel alone, so the right channel of a stereo file is
    // ignored.
    if (readable > 0 && ! reader->read (&buffer, 0, readable, 0, true, false))
        return false;

    std::vector<float> samples (buffer.getReadPointer (0), buffer.getReadPointer (0) + length);
    const int target = processingRateFor (hostRate);
    // Resampling works in place and the vector keeps its size, so length stays valid as the bound
    // for the copy at the end.
    if (target != 0 && fileRate != target && resampler.setup (fileRate, target, length, length)
        && ! resampler.process (samples.data(), shouldStop))
        return false;

    // Done before the search, so that the search sees a peak of 1 whatever the recording level.
    normalise (samples);
    const auto& reference = getReferenceImpulse();
    const int offset = impulse_alignment::findStartOffset (samples, alignmentMode, windowLength,
                                                           reference.data(), referenceImpulseLength, shouldStop);
    // The search was given the same stop check, so its offset is not used once a stop has been
    // requested.
    if (shouldStop && shouldStop())
        return false;

    for (int i = 0; i < impulseLength; ++i)
    {
        // The offset may point before the start or near the end of the samples. With an offset of
        // -3 the first 3 outputs are zero and output 3 takes sample 0. Outputs from windowLength
        // on are zero as well.
        const int source = offset + i;
        const bool inside = i < windowLength && source >= 0 && source < length;
        impulse[static_cast<size_t> (i)] = inside ? samples[static_cast<size_t> (source)] : 0.0f;
    }
    return true;
}
} // namespace user_impulse
