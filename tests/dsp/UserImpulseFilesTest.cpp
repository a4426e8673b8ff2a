/*
 * Checks how impulse responses are read from disk, how the start of an impulse is found, and how
 * the resampler converts a signal. The loader tests write a file into a temporary folder, call a
 * loader and check its integer result together with the impulse. Result 0 goes with a loaded
 * impulse, 1 with a path that has no file, 2 with a refused audio file and 3 with a KIR file of a
 * wrong version or length. Where a refusal must leave the impulse alone, it is filled with a
 * marker value first. Tests of refused headers also search the trace log for the reason.
 */
#include "dsp/BuiltInCabinets.h"
#include "dsp/ImpulseAlignment.h"
#include "dsp/ImpulseFixtures.h"
#include "dsp/UserImpulseFiles.h"
#include "foundation/TraceLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace impulse_fixtures;

namespace
{
// Given to the loaders and searches as their stop callback, so that no call is cut short.
const auto neverStop = [] { return false; };

// Magnitudes are compared, so a negative spike counts as the peak too. The first of equal values
// wins, which gives 0 for an impulse of zeros.
int peakIndex (const user_impulse::Impulse& impulse)
{
    return static_cast<int> (std::distance (impulse.begin(), std::max_element (impulse.begin(), impulse.end(),
                                                                                [] (float a, float b) { return std::abs (a) < std::abs (b); })));
}

// One row of the KIR table: the spec from which the file is built and the result that the loader
// for its form must return.
struct KirCase
{
    const char* label;
    KirSpec spec;
    int result;
};

class UserImpulseKirFiles : public testing::TestWithParam<KirCase>
{
};

// Each row builds a file, and the spec's form picks which of the two loaders reads it. Only one of
// the two targets is handed over, so after a refusal the other one is unchanged in any case.
TEST_P (UserImpulseKirFiles, ResultsByVersionFormAndLength)
{
    const auto& c = GetParam();
    TempFolder folder;
    const auto file = folder.file ("case.kir");
    std::vector<float> values (2048, 0.0f);
    // The only non-zero value. The checks look at index 40 and, in sample form, at its neighbour
    // 41, so data read one sample too early or too late is noticed.
    values[40] = 0.75f;
    const auto bytes = makeKirFile (c.spec, values, std::vector<int> (1024, 3), 4);
    file.replaceWithData (bytes.getData(), bytes.getSize());

    user_impulse::Impulse impulse {};
    // Differs from both 0 and 0.75, so a refused load that cleared or overwrote the impulse would
    // show.
    impulse.fill (0.25f);
    auto terms = std::make_unique<ImpulseTermSet>();
    Resampler resampler;
    // Set up for the other rate family on purpose. At the host rate of 96000 used below the spike
    // must stay at 40; a conversion from 96000 to 88200 would move it to about 37.
    resampler.setup (96000, 88200, 1792, 1792);

    const int result = c.spec.spectrumForm ? user_impulse::loadSpectrumImpulseFile (file, *terms)
                                           : user_impulse::loadSampleImpulseFile (file, 96000, resampler, impulse);
    EXPECT_EQ (result, c.result) << c.label;

    if (result != 0)
    {
        EXPECT_EQ (impulse[40], 0.25f) << "the previous impulse stays";
        EXPECT_EQ ((*terms)[0].magnitude[40], 0.0f);
    }
    else if (c.spec.spectrumForm)
    {
        for (const auto& term : *terms)
        {
            EXPECT_NEAR (term.magnitude[40], 0.75f, 1.0e-6f);
            // The one set of values is expected in both arrays of a term, so the phase has the
            // same 0.75 as the magnitude.
            EXPECT_FLOAT_EQ (term.phase[40], 0.75f);
            EXPECT_EQ (term.magnitude[1024], 0.0f);
        }
    }
    else
    {
        EXPECT_NEAR (impulse[40], 0.75f, 1.0e-6f);
        EXPECT_EQ (impulse[41], 0.0f);
    }
}

// The inner braces give the version, the data offset, whether it is the spectrum form, and by how
// many bytes the file is short. Versions 0 and 1 load in both forms, while version 2 or a single
// missing byte gives 3.
INSTANTIATE_TEST_SUITE_P (Table, UserImpulseKirFiles, testing::Values (
    KirCase { "sample form, version 0", { 0, 16, false, 0 }, 0 },
    KirCase { "sample form, version 1, offset 200", { 1, 200, false, 0 }, 0 },
    KirCase { "sample form, version 2", { 2, 16, false, 0 }, 3 },
    KirCase { "sample form, one byte short", { 1, 16, false, 1 }, 3 },
    KirCase { "spectrum form, version 0", { 0, 13, true, 0 }, 0 },
    KirCase { "spectrum form, version 1", { 1, 64, true, 0 }, 0 },
    KirCase { "spectrum form, version 2", { 2, 13, true, 0 }, 3 },
    KirCase { "spectrum form, one byte short", { 0, 13, true, 1 }, 3 }));

// All three loaders must agree on 1 for a default File, a name that does not exist and an empty
// name. A plain TEST can share the suite name because GoogleTest registers the parameterised one
// with its prefix, as Table/UserImpulseKirFiles.
TEST (UserImpulseKirFiles, MissingPathsGiveOne)
{
    TempFolder folder;
    auto terms = std::make_unique<ImpulseTermSet>();
    Resampler resampler;
    user_impulse::Impulse impulse {};
    for (const auto& file : { juce::File(), folder.file ("none.kir"), folder.file ("") })
    {
        EXPECT_EQ (user_impulse::loadSpectrumImpulseFile (file, *terms), 1);
        EXPECT_EQ (user_impulse::loadSampleImpulseFile (file, 48000, resampler, impulse), 1);
        EXPECT_EQ (user_impulse::loadAudioImpulseFile (file, 48000, 2, impulse, neverStop), 1);
    }
}

// At a host rate of 44100 the samples go through the resampler that was set up beforehand, so a
// spike must move by the ratio of its two rates.
TEST (UserImpulseKirFiles, SampleFormIsConvertedAtThe441Family)
{
    TempFolder folder;
    std::vector<float> values (2048, 0.0f);
    values[400] = 0.5f;
    values[1900] = 0.25f;   // beyond the converted part: kept as read
    const auto bytes = makeKirFile ({}, values);
    const auto file = folder.file ("s.kir");
    file.replaceWithData (bytes.getData(), bytes.getSize());

    Resampler resampler;
    // Both lengths are 1792 of the 2048 samples, so the spike at 400 lies inside the converted
    // part and the one at 1900 behind it.
    resampler.setup (96000, 88200, 1792, 1792);
    user_impulse::Impulse impulse {};
    ASSERT_EQ (user_impulse::loadSampleImpulseFile (file, 44100, resampler, impulse), 0);
    // 400 * 88200 / 96000 is 367.5, which integer division makes 367; the tolerance of 2 covers
    // this and the spread of the converted spike.
    EXPECT_NEAR (peakIndex (impulse), 400 * 88200 / 96000, 2);
    EXPECT_NEAR (impulse[1900], 0.25f, 1.0e-6f);
}

// One row of the audio table. The file is written at fileRate, while the loader is told only
// hostRate and has to take the other from the header.
struct AudioCase
{
    const char* extension;
    int channels;
    int bits;
    int fileRate;
    int hostRate;
};

class UserImpulseAudioFiles : public testing::TestWithParam<AudioCase>
{
};

// The first channel has its spike at 300 and the second a louder one at 700. Reading the wrong
// channel, or mixing the two, would therefore move the peak.
TEST_P (UserImpulseAudioFiles, LeftChannelAtTheProcessingRate)
{
    const auto& c = GetParam();
    TempFolder folder;
    const auto file = folder.file (juce::String ("ir") + c.extension);
    const int spike = 300;
    std::vector<std::vector<float>> channels (static_cast<size_t> (c.channels), std::vector<float> (2000, 0.0f));
    channels[0][spike] = 0.5f;
    channels[0][spike + 1] = 0.25f;
    if (c.channels > 1)
        channels[1][700] = 0.9f;
    ASSERT_TRUE (writeAudioFile (file, channels, c.fileRate, c.bits));

    user_impulse::Impulse impulse {};
    ASSERT_EQ (user_impulse::loadAudioImpulseFile (file, c.hostRate, impulse_alignment::original, impulse, neverStop), 0);

    const int target = user_impulse::processingRateFor (c.hostRate);
    // A spike keeps its time, so its index grows with the rate: at a target of 96000, a file at
    // 48000 has its spike of 300 expected at 600.
    const double expected = spike * static_cast<double> (target) / c.fileRate;
    EXPECT_NEAR (peakIndex (impulse), expected, 2.0) << c.extension << " " << c.fileRate << " -> " << target;
    // The spike was written as 0.5, so a peak of 1 shows that the loader normalises what it read.
    EXPECT_NEAR (std::abs (impulse[static_cast<size_t> (peakIndex (impulse))]), 1.0f, 1.0e-6f);
    // An audio impulse may fill only the first 1792 samples; the last 256 have to be zero.
    for (int i = 1792; i < 2048; ++i)
        ASSERT_EQ (impulse[static_cast<size_t> (i)], 0.0f);
}

// Columns are extension, channels, bits, file rate and host rate. The rates are paired within the
// 44100 and 48000 families, such as 176400 with 88200, and across them, such as 48000 with 44100.
INSTANTIATE_TEST_SUITE_P (Table, UserImpulseAudioFiles, testing::Values (
    AudioCase { ".wav", 1, 16, 96000, 96000 },
    AudioCase { ".wav", 2, 24, 48000, 48000 },
    AudioCase { ".wav", 2, 32, 48000, 44100 },
    AudioCase { ".wav", 1, 24, 44100, 44100 },
    AudioCase { ".wav", 1, 16, 22050, 48000 },
    AudioCase { ".wav", 2, 16, 192000, 96000 },
    AudioCase { ".wav", 1, 24, 176400, 88200 },
    AudioCase { ".aif", 1, 16, 88200, 44100 },
    AudioCase { ".aiff", 2, 24, 96000, 192000 },
    AudioCase { ".aiff", 1, 24, 44100, 48000 }));

// File and host are both at 96000, so no conversion blurs the samples and each one can be compared
// with its source value divided by the peak.
TEST (UserImpulseAudioFiles, ShortFileAtTheHostRateIsOnlyNormalised)
{
    TempFolder folder;
    const auto file = folder.file ("short.wav");
    std::vector<float> samples (500);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.4f * std::sin (0.05f * static_cast<float> (i)) * std::exp (-0.01f * static_cast<float> (i));
    ASSERT_TRUE (writeAudioFile (file, { samples }, 96000, 24));

    user_impulse::Impulse impulse {};
    ASSERT_EQ (user_impulse::loadAudioImpulseFile (file, 96000, impulse_alignment::original, impulse, neverStop), 0);

    const float peak = std::abs (*std::max_element (samples.begin(), samples.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); }));
    // Behind the 500 samples of the file the impulse must be zero up to its end. The source peak
    // is about 0.3, so normalising enlarges the rounding of 24-bit samples only about three times,
    // which stays far below the tolerance.
    for (size_t i = 0; i < 2048; ++i)
        ASSERT_NEAR (impulse[i], i < samples.size() ? samples[i] / peak : 0.0f, 1.0e-5f) << i;
}

// The file exists, so the result is 2 and not the 1 of a missing path, and the marker of 0.5 must
// survive.
TEST (UserImpulseAudioFiles, UndecodableFileGivesTwoAndKeepsTheImpulse)
{
    TempFolder folder;
    const auto file = folder.file ("noise.wav");
    file.replaceWithText ("not a wave file");
    user_impulse::Impulse impulse {};
    impulse.fill (0.5f);
    EXPECT_EQ (user_impulse::loadAudioImpulseFile (file, 48000, 2, impulse, neverStop), 2);
    EXPECT_EQ (impulse[100], 0.5f);
}

TEST (UserImpulseAlignment, ModesFindTheStart)
{
    const auto& reference = getReferenceImpulse();
    std::vector<float> delayed (6000, 0.0f);
    for (size_t j = 0; j < reference.size(); ++j)
        delayed[j + 250] = reference[j] * 0.8f;
    for (size_t i = 0; i < 200; ++i)
        delayed[i] = 0.02f;   // below a tenth of the peak

    // Only the signal and the mode vary. The reference searched for is the same one from which the
    // test signals are built.
    const auto offset = [] (const std::vector<float>& x, int mode) {
        return impulse_alignment::findStartOffset (x, mode, 1792, getReferenceImpulse().data(), 1792, neverStop);
    };

    // The reference was copied in from index 250 on. Its scale of 0.8 must not matter, as scaling
    // a signal does not move the place where a correlation peaks.
    EXPECT_EQ (offset (delayed, impulse_alignment::minimumPhase), 250);
    // This mode takes the signal as it is, so the offset is 0 in spite of the delay.
    EXPECT_EQ (offset (delayed, impulse_alignment::original), 0);
    const auto firstLoud = std::find_if (delayed.begin(), delayed.end(), [] (float v) { return std::abs (v) >= 0.1f; });
    EXPECT_EQ (offset (delayed, impulse_alignment::minimumLatency), std::distance (delayed.begin(), firstLoud));

    std::vector<float> startsAtPeak (4000, 0.0f);
    // Dropping 11 samples puts the peak of the reference at index 0. The reference's own start
    // then lies 11 samples before the data, which is why a negative offset is expected below.
    for (size_t j = 11; j < reference.size(); ++j)
        startsAtPeak[j - 11] = reference[j];
    EXPECT_EQ (offset (startsAtPeak, impulse_alignment::minimumLatency), 0);
    EXPECT_NEAR (offset (startsAtPeak, impulse_alignment::minimumPhase), -11, 1);   // zeros in front, not silence
}

// Works out the best lag by plain summation and requires the FFT search to find exactly the same
// one.
TEST (UserImpulseAlignment, FftSearchMatchesTheDirectCorrelation)
{
    std::vector<float> x (3000);
    // A fixed seed gives the same noise in each run, so a failure can be repeated.
    juce::Random random (1234);
    for (auto& v : x)
        v = random.nextFloat() - 0.5f;
    const auto& r = getReferenceImpulse();

    // The slow but obvious form: both means are removed, then the products are summed for each lag
    // from -3000 to 3000.
    const auto direct = [&] {
        const int length = static_cast<int> (x.size());
        double mx = 0, mr = 0;
        for (float v : x) mx += v;
        for (float v : r) mr += v;
        mx /= length;
        mr /= 1792;
        int best = 0;
        double bestValue = -1;
        for (int k = -length; k <= length; ++k)
        {
            double c = 0;
            // For k = -5 the loop starts at j = 5, so that j + k does not fall below 0. Past index
            // 1791 the reference counts as 0 but its mean is still subtracted, so those terms
            // weigh -mr instead of dropping out.
            for (int j = std::max (0, -k); j + k < length; ++j)
                c += (x[static_cast<size_t> (j + k)] - mx) * ((j < 1792 ? r[static_cast<size_t> (j)] : 0.0) - mr);
            // Magnitudes are compared, so an inverted match can win too. The strict comparison
            // keeps the lowest of equal lags, and the start value of -1 lets even a correlation of
            // 0 be taken first.
            if (std::abs (c) > bestValue) { bestValue = std::abs (c); best = k; }
        }
        return best;
    }();
    EXPECT_EQ (impulse_alignment::findReferenceLag (x, r.data(), 1792, neverStop), direct);
}

// Guards the fixture itself: the alignment test cuts exactly 11 samples to bring the peak to the
// front, and a different reference would break its expectations.
TEST (UserImpulseAlignment, ReferenceRisesToItsPeakAtSampleEleven)
{
    const auto& r = getReferenceImpulse();
    EXPECT_EQ (std::distance (r.begin(), std::max_element (r.begin(), r.end())), 11);
    EXPECT_FLOAT_EQ (r[11], 0.9965f);
    EXPECT_LT (std::abs (r[0]), 0.05f);
}

// Covers three outcomes: a refused setup, after which process returns false and leaves the data
// alone, a full conversion, and one that is stopped by its callback.
TEST (UserImpulseResampler, RefusesBadSetupsAndConvertsASine)
{
    Resampler resampler;
    std::vector<float> data (100, 0.5f);
    EXPECT_FALSE (resampler.setup (0, 96000, 100, 100));
    EXPECT_FALSE (resampler.process (data.data()));
    EXPECT_EQ (data[10], 0.5f);

    const int inLength = 4800, outLength = 9600;
    ASSERT_TRUE (resampler.setup (48000, 96000, inLength, outLength));
    // The conversion works in place, so the buffer has the output length of 9600 and carries the
    // input in its first 4800 samples.
    std::vector<float> sine (static_cast<size_t> (outLength), 0.0f);
    for (int i = 0; i < inLength; ++i)
        sine[static_cast<size_t> (i)] = std::sin (2.0f * 3.14159265f * 1000.0f * static_cast<float> (i) / 48000.0f);
    ASSERT_TRUE (resampler.process (sine.data()));

    // The ends are left out, where the signal begins and stops abruptly. At 96000 Hz the sine has
    // 96 samples a period, which shares no factor with the step of 37, so the checks fall on every
    // phase.
    for (int i = 2000; i < 8000; i += 37)
        EXPECT_NEAR (sine[static_cast<size_t> (i)], std::sin (2.0 * 3.14159265 * 1000.0 * i / 96000.0), 0.01) << i;

    bool stopped = false;
    // A callback that returns true makes process return false; the flag proves that it was really
    // asked.
    EXPECT_FALSE (resampler.process (sine.data(), [&stopped] { stopped = true; return true; }));
    EXPECT_TRUE (stopped);
}
} // namespace

namespace
{
struct AbsurdRateCase
{
    // Also serves as the test's name through the generator in the table, so it may hold only
    // letters, digits and underscores, unlike the free text of the KIR labels.
    const char* label;
    juce::uint32 declaredRate;
};

class UserImpulseAbsurdRates : public testing::TestWithParam<AbsurdRateCase>
{
};

/** A short 16-bit mono WAV whose header declares the given rate. */
void writeWavDeclaring (const juce::File& file, juce::uint32 rate)
{
    // The ASSERT macros return from this function only. A failure here is recorded, but the
    // calling test carries on.
    ASSERT_TRUE (writeAudioFile (file, { std::vector<float> (4000, 0.25f) }, 48000.0, 16));
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto* first = static_cast<const char*> (bytes.getData());
    const auto* found = std::search (first, first + bytes.getSize(), "fmt ", "fmt " + 4);
    ASSERT_NE (found, first + bytes.getSize());
    // The chunk's id and size, then the format tag and channel count come before the rates.
    auto* header = static_cast<juce::uint8*> (bytes.getData()) + (found - first) - 12;
    // The header pointer stands 12 bytes before the chunk id, so the offsets are those of a file
    // whose format chunk comes first: id at 12, size at 16, tag at 20, channels at 22, rate at 24.
    // Writing byte by byte keeps the order independent of the machine: 8000, or 0x1f40, becomes 40
    // 1f 00 00.
    const auto writeLittleEndian = [header] (int offset, juce::uint32 value) {
        for (int i = 0; i < 4; ++i)
            header[offset + i] = static_cast<juce::uint8> (value >> (8 * i));
    };
    writeLittleEndian (24, rate);
    // Bytes per second for one channel of two bytes a sample, kept in step with the rate so that
    // the rate itself is the only odd thing in the header.
    writeLittleEndian (28, rate * 2);
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
}
}

TEST_P (UserImpulseAbsurdRates, AreRefusedWithAWarningAndKeepTheImpulse)
{
    TempFolder folder;
    const auto file = folder.file ("absurd.wav");
    writeWavDeclaring (file, GetParam().declaredRate);

    user_impulse::Impulse impulse {};
    impulse.fill (0.5f);
    EXPECT_EQ (user_impulse::loadAudioImpulseFile (file, 48000, impulse_alignment::original, impulse, neverStop), 2);
    EXPECT_EQ (impulse[100], 0.5f);
    // The message has to name the declared rate. As the rates of the rows differ, a message left
    // by another row cannot satisfy this check.
    EXPECT_TRUE (getTraceLogText().contains ("sample rate " + juce::String (GetParam().declaredRate) + " Hz is outside"));
}

INSTANTIATE_TEST_SUITE_P (Table, UserImpulseAbsurdRates, testing::Values (
    AbsurdRateCase { "OneHertz", 1 },
    AbsurdRateCase { "JustBelowTheLowest", 7999 },
    AbsurdRateCase { "TenMegahertz", 10000000 }),
    [] (const auto& testCase) { return std::string (testCase.param.label); });

// Together with the refusal of 7999 this shows that the lower bound of 8000 is itself allowed, and
// likewise the upper one of 768000.
TEST (UserImpulseAbsurdRates, TheBoundsThemselvesAreRead)
{
    TempFolder folder;

    for (const auto rate : { 8000u, 768000u })
    {
        const auto file = folder.file ("bound.wav");
        writeWavDeclaring (file, rate);
        user_impulse::Impulse impulse {};
        EXPECT_EQ (user_impulse::loadAudioImpulseFile (file, 48000, impulse_alignment::original, impulse, neverStop), 0) << rate;
    }
}

namespace
{
/** An AIFF file at 44.1 kHz whose header declares the given channels and sample size, with a
    few kilobytes of sound data. */
void writeAiffDeclaring (const juce::File& file, int channels, int bits)
{
    // Writes an id, a big-endian size and the body. No padding is added, which works because the
    // bodies are of even length: 18 bytes for COMM, 4104 for SSND and 4142 for FORM.
    const auto chunk = [] (juce::MemoryOutputStream& to, const char* id, const juce::MemoryBlock& body) {
        to.write (id, 4);
        to.writeIntBigEndian (static_cast<int> (body.getSize()));
        to.write (body.getData(), body.getSize());
    };

    juce::MemoryOutputStream common;
    common.writeShortBigEndian (static_cast<short> (channels));
    // The frame count is fixed whatever the frame size. For 3000 channels of 16 bits the header
    // thus promises 24,000,000 bytes, although only 4096 follow.
    common.writeIntBigEndian (4000);
    common.writeShortBigEndian (static_cast<short> (bits));
    // AIFF stores its rate as a ten-byte extended floating-point number, for which the stream has
    // no call, hence the literal bytes.
    const juce::uint8 rate44100[] = { 0x40, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0 };
    common.write (rate44100, sizeof (rate44100));

    juce::MemoryOutputStream sound;
    // The sound chunk begins with two 32-bit fields, offset and block size, both 0 here; the
    // samples follow them.
    sound.writeIntBigEndian (0);
    sound.writeIntBigEndian (0);
    for (int i = 0; i < 4096; ++i)
        sound.writeByte (static_cast<char> (i * 7));

    juce::MemoryOutputStream form;
    // The form type belongs to the body of FORM and counts in its size, so the whole body is put
    // together before its chunk is written.
    form.write ("AIFF", 4);
    chunk (form, "COMM", common.getMemoryBlock());
    chunk (form, "SSND", sound.getMemoryBlock());
    juce::MemoryOutputStream out;
    chunk (out, "FORM", form.getMemoryBlock());
    ASSERT_TRUE (file.replaceWithData (out.getData(), out.getDataSize()));
}
}

// Headers whose frames the readers cannot step through (no whole bytes a sample, or frames
// larger than the readers' buffer) are refused instead of stopping or hanging the reader.
TEST (UserImpulseAudioFiles, FramesTheReadersCannotStepThroughAreRefused)
{
    // Twelve bits make 1.5 bytes a sample, and 3000 channels of two bytes make frames of 6000
    // bytes. The last row is the control: an ordinary frame of 4 bytes from the same writer must
    // load, so the refusals come from the declared numbers.
    const struct
    {
        const char* label;
        int channels;
        int bits;
        int result;
    } cases[] = {
        { "no bits", 8, 0, 2 },
        { "half a byte", 1, 4, 2 },
        { "twelve bits", 1, 12, 2 },
        { "three thousand channels", 3000, 16, 2 },
        { "stereo 16 bits", 2, 16, 0 },
    };

    TempFolder folder;
    for (const auto& c : cases)
    {
        const auto file = folder.file ("declared.aif");
        writeAiffDeclaring (file, c.channels, c.bits);
        user_impulse::Impulse impulse {};
        impulse.fill (0.5f);
        // The log still holds the text of earlier rows, so only what is added after this length
        // counts for this one.
        const auto mark = getTraceLogText().length();
        EXPECT_EQ (user_impulse::loadAudioImpulseFile (file, 48000, impulse_alignment::original, impulse, neverStop), c.result)
            << c.label;
        if (c.result != 0)
        {
            EXPECT_EQ (impulse[100], 0.5f) << c.label;
            EXPECT_TRUE (getTraceLogText().substring (mark).contains ("cannot be read")) << c.label;
        }
    }
}

// A wave file whose cue, sampler or instrument chunk declares more bytes than the file holds is
// refused before the framework's reader allocates the declared size; other chunks that run past
// the end (a sound chunk of open size) leave the file readable.
TEST (UserImpulseAudioFiles, AMetadataChunkLargerThanTheFileIsRefused)
{
    // The 100000 of the third row is a modest size, but still more than a file with 8000 bytes of
    // sound can hold. The last two rows are controls: a LIST chunk may overrun, and a cue chunk of
    // 4 bytes is covered by the 4 bytes written after its header.
    const struct
    {
        const char* id;
        juce::uint32 length;
        int result;
    } cases[] = {
        { "cue ", 0xfffffff0u, 2 },
        { "smpl", 0x7fffffffu, 2 },
        { "inst", 100000u, 2 },
        { "LIST", 0xfffffff0u, 0 },
        { "cue ", 4u, 0 },
    };

    TempFolder folder;
    for (const auto& c : cases)
    {
        const auto file = folder.file ("chunk.wav");
        ASSERT_TRUE (writeAudioFile (file, { std::vector<float> (4000, 0.25f) }, 48000.0, 16));
        {
            // The inner block closes the stream before the loader opens the file, so the appended
            // chunk is on disk by then.
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk());
            out.setPosition (out.getFile().getSize());
            out.write (c.id, 4);
            out.writeInt (static_cast<int> (c.length));
            out.writeInt (0);
            // A RIFF size leaves out its own 8 bytes of id and length. It is renewed so that the
            // added chunk lies inside the RIFF form and is reached by a reader that stops at the
            // declared end.
            const auto riffLength = static_cast<int> (out.getPosition() - 8);
            out.setPosition (4);
            out.writeInt (riffLength);
        }

        user_impulse::Impulse impulse {};
        impulse.fill (0.5f);
        const auto mark = getTraceLogText().length();
        EXPECT_EQ (user_impulse::loadAudioImpulseFile (file, 48000, impulse_alignment::original, impulse, neverStop), c.result)
            << c.id << " " << c.length;
        // The message must appear exactly when the file is refused, so the accepted rows also
        // prove that no warning is given for them.
        EXPECT_EQ (getTraceLogText().substring (mark).contains ("declares more bytes than the file holds"), c.result != 0) << c.id;
    }
}
