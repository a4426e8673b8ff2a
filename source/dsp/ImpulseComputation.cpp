/*
 * Loads a measured cabinet, a magnitude and phase spectrum or a user impulse, and shapes it into
 * three gain-scaled kernels with their spectra. computeImpulse drives a pass: loading fills the
 * term data or paddedImpulse and sets sourceForm, which picks the build method, then kernelStep
 * and computeSpectra run for one term at a time. Term 0 must go first, because it sets irGain and
 * the spectrum peak that the other two terms reuse. setPartitionSize has to be called before the
 * first computation, since a pass with no partition size returns at once.
 */
#include "dsp/ImpulseComputation.h"

#include "dsp/BuiltInCabinets.h"
#include "foundation/OutsideFile.h"
#include "foundation/SharedGlobals.h"
#include "foundation/TraceLog.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int impulseOffset = 100;    // where an impulse starts in the interpolated buffer
// Ten samples before impulseOffset, so an undelayed impulse placed there begins at kernel index
// 10, clear of the fade-in on indices 0 to 4.
constexpr int kernelStart = 90;       // first interpolated sample of a kernel
constexpr int fadeLength = 5;
constexpr int numKirBins = 1024;

juce::File fileOf (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

const char* describeLoadResult (int result)
{
    switch (result)
    {
        case ImpulseComputation::sourceMissing: return "the impulse source is missing";
        case ImpulseComputation::notLoaded:     return "the impulse source cannot be opened";
        case ImpulseComputation::badData:       return "the impulse data is damaged";
        default:                                return "the built-in cabinet has no data";
    }
}

// The squared and cubed terms vanish at overload 0; at 0.25 the gains are 1, 0.5 and 0.5. Term 0
// stays at 1, which kernelStep relies on to refresh irGain.
std::array<float, cabinet::numTerms> termGains (float overload) noexcept
{
    return { 1.0f, 2.0f * overload, 2.0f * overload };
}

// Weights run 1/6, 2/6 .. 5/6 inward from both ends, so samples 0 and 1791 get 1/6 and samples 4
// and 1787 get 5/6. This softens the steps left by cutting the kernel out of a longer buffer.
void fadeEnds (float* samples) noexcept
{
    for (int i = 0; i < fadeLength; ++i)
    {
        const float weight = static_cast<float> (i + 1) / static_cast<float> (fadeLength + 1);
        samples[i] *= weight;
        samples[ImpulseComputation::kernelTaps - 1 - i] *= weight;
    }
}
} // namespace

// Bilinear blend whose four weights add up to 1 for any distance and center. Distance 1 selects
// the far pair and center 1 the second slot of each pair; distance 0.25 with center 0.5 weights
// the far slots 0.125 each and the near slots 0.375 each.
void interpolateMicrophonePosition (ImpulseTermData& term, int microphone, int side, float distance, float center)
{
    const int base = cabinet::slotIndex (std::clamp (microphone, 0, cabinet::numMicrophones - 1), side != 0 ? 1 : 0, 0);
    const auto& far0 = term.measured[static_cast<size_t> (base)];
    const auto& far1 = term.measured[static_cast<size_t> (base + 1)];
    const auto& near0 = term.measured[static_cast<size_t> (base + 2)];
    const auto& near1 = term.measured[static_cast<size_t> (base + 3)];
    const float d = distance, c = center;

    for (size_t i = 0; i < term.interpolated.size(); ++i)
        term.interpolated[i] = d * (1.0f - c) * far0[i] + d * c * far1[i]
                             + (1.0f - d) * (1.0f - c) * near0[i] + (1.0f - d) * c * near1[i];
}

void applyTolvaneDelay (ImpulseTermData& term, float tolvane)
{
    const float delay = tolvane * 32.0f * 0.99f;
    // Zeroes tiny outputs before they enter the filter state, so the recursive tail ends in true
    // zeros instead of ever smaller values.
    const auto flush = [] (float y) { return std::abs (y) < 1.0e-8f ? 0.0f : y; };

    // The second-order form is used only from a delay of 2 upwards; shorter delays take this
    // first-order one. At delay 0 the coefficient is 1 and the state stays 0, so the samples pass
    // unchanged apart from the flush.
    if (delay < 2.0f)
    {
        const float a = -(delay - 1.0f) / (delay + 1.0f);
        float s = 0.0f;
        for (float& x : term.interpolated)
        {
            const float y = flush (a * x + s);
            s = x - a * y;
            x = y;
        }
        return;
    }

    // At a delay of exactly 2 both coefficients are 0 and the loop becomes a plain two-sample
    // shift. At the largest delay, 31.68, they are about -1.816 and 0.827.
    const float a1 = -2.0f * (delay - 2.0f) / (delay + 1.0f);
    const float a2 = (delay - 1.0f) * (delay - 2.0f) / ((delay + 1.0f) * (delay + 2.0f));
    float s1 = 0.0f, s2 = 0.0f;
    for (float& x : term.interpolated)
    {
        const float y = flush (a2 * x + s1);
        // s1 needs the s2 of the previous sample, so it must be updated before s2.
        s1 = a1 * x + s2 - a1 * y;
        s2 = x - a2 * y;
        x = y;
    }
}

// The louder the kernel, the lower the gain: silence gives -14 dB (about 0.2), and a root energy
// of 2.4 gives -(6 + 14) = -20 dB, which is 0.1.
float computeIrGain (const float* xKernel)
{
    float energy = 0.0f;
    for (int i = 0; i < ImpulseComputation::kernelTaps; ++i)
        energy += xKernel[i] * xKernel[i];
    return std::pow (10.0f, -(2.5f * std::sqrt (energy) + 14.0f) / 20.0f);
}

ImpulseComputation::ImpulseComputation()
    : terms (std::make_unique<ImpulseTermSet>())
{
    for (int t = 0; t < cabinet::numTerms; ++t)
    {
        paddedImpulse[static_cast<size_t> (t)].assign (paddedLength, 0.0f);
        kernel[static_cast<size_t> (t)].assign (paddedLength, 0.0f);
    }
    resampler.setup (96000, 88200, kernelTaps, kernelTaps);
}

void ImpulseComputation::setPartitionSize (int size)
{
    partitionSize = size;
    for (int t = 0; t < cabinet::numTerms; ++t)
    {
        kernelSpectra[static_cast<size_t> (t)].rebuild (size);
        // computeSpectra reads as many samples as the largest FFT size, so the kernel must be at
        // least that long. kernelStep writes only the first 2048, and the zeros added here stay as
        // padding beyond them.
        kernel[static_cast<size_t> (t)].resize (static_cast<size_t> (std::max (size, paddedLength)), 0.0f);
    }
}

int ImpulseComputation::readBody (const juce::uint8* body)
{
    return readCabinetBlocks (body, *terms, runningSums);
}

int ImpulseComputation::loadCabinetDataFile (const juce::String& path)
{
    const auto file = fileOf (path);
    auto stream = openOutsideFile (file, "Cabinet data file");
    if (stream == nullptr)
        return notLoaded;

    const juce::int64 fileSize = stream->getTotalLength();
    if (fileSize < 4)
        return badData;

    // The file is a four-byte header length, the header, then the body. Reading the length as
    // unsigned keeps a high bit from making it negative, and the size must match exactly: a header
    // of 20 bytes needs a file of 24 + bodySize.
    const auto headerLength = static_cast<juce::int64> (static_cast<juce::uint32> (stream->readInt()));
    if (fileSize - (headerLength + 4) != cabinet::bodySize || ! stream->setPosition (headerLength + 4))
        return badData;

    juce::MemoryBlock body (static_cast<size_t> (cabinet::bodySize));
    if (stream->read (body.getData(), cabinet::bodySize) != cabinet::bodySize)
        return badData;
    return readBody (static_cast<const juce::uint8*> (body.getData()));
}

int ImpulseComputation::loadCabinet (const CabInfo& cabinet)
{
    // A built-in name wins over any file path or bytes held in the cabinet info.
    if (findBuiltInCabinet (cabinet.name) != nullptr)
    {
        const auto* body = findBuiltInCabinetBody (cabinet.name);
        return body == nullptr ? noBuiltInBody : readBody (static_cast<const juce::uint8*> (body->getData()));
    }

    if (! cabinet.dataInMemory)
        return loadCabinetDataFile (cabinet.dataFile);

    size_t bodyOffset = 0;
    if (! cabinet::locateBody (cabinet.dataBytes.getData(), cabinet.dataBytes.getSize(), bodyOffset))
        return badData;
    return readBody (static_cast<const juce::uint8*> (cabinet.dataBytes.getData()) + bodyOffset);
}

// Stores the powers before any gain or delay, so 0.5 becomes 0.5, 0.25 and 0.125. For user
// impulses paddedImpulse remains this untouched source, which buildUserImpulse reads again on
// later passes.
void ImpulseComputation::fillPaddedFromUserImpulse()
{
    for (size_t i = 0; i < userImpulse.size(); ++i)
    {
        const float x = userImpulse[i];
        paddedImpulse[0][i] = x;
        paddedImpulse[1][i] = x * x;
        paddedImpulse[2][i] = x * x * x;
    }
}

int ImpulseComputation::loadImpulseSource (const ImpulseSettings& settings, int hostRate, const StopCheck& shouldStop)
{
    const auto& cabinet = settings.cabinet;
    // Returns before sourceForm or the term data change, so computeImpulse can carry on with the
    // source it already holds.
    if (cabinet.name.isEmpty() && ! settings.forceReload)
        return notLoaded;

    int result = sourceMissing;
    switch (cabinet.kind)
    {
        case 0:
        case 1:
            sourceForm = 0;
            return loadCabinet (cabinet);
        case 2:
            sourceForm = 1;
            return user_impulse::loadSpectrumImpulseFile (fileOf (cabinet.dataFile), *terms);
        case 3:
            sourceForm = 2;
            result = user_impulse::loadSampleImpulseFile (fileOf (cabinet.dataFile), hostRate, resampler, userImpulse);
            break;
        case 4:
        case 5:
            sourceForm = 2;
            result = user_impulse::loadAudioImpulseFile (fileOf (cabinet.dataFile), hostRate, giUserIrOffset.load(),
                                                         userImpulse, shouldStop);
            break;
        default:
            return sourceMissing;
    }

    if (result == loaded)
        fillPaddedFromUserImpulse();
    return result;
}

void ImpulseComputation::computeImpulse (const ImpulseSettings& settings, int hostRate, const StopCheck& shouldStop)
{
    if (hostRate <= 0 || partitionSize <= 0)
        return;

    bool sourceLoaded = false;
    if (settings.reloadData)
    {
        lastLoadResult = loadImpulseSource (settings, hostRate, shouldStop);
        // Tested before the result is judged, so a load cut short by a stop is neither logged nor
        // marks the cabinet missing.
        if (shouldStop())
            return;

        // An empty name without a forced reload is no failure: the pass continues and clears the
        // missing flag.
        const bool nothingAsked = settings.cabinet.name.isEmpty() && ! settings.forceReload;
        if (lastLoadResult != loaded && ! nothingAsked)
        {
            traceLog ("Impulse warning %d: %s: \"%s\" (%s)", lastLoadResult, describeLoadResult (lastLoadResult),
                      settings.cabinet.name.toRawUTF8(), settings.cabinet.dataFile.toRawUTF8());
            cabinetMissing = true;
            return;
        }
        sourceLoaded = true;
        cabinetMissing = false;
    }

    const bool rateChanged = hostRate != lastSampleRate;
    lastSampleRate = hostRate;
    // For forms 0 and 1 the delayed impulse stays in paddedImpulse, so a change of overload alone
    // skips the build and only repeats the kernel step with new gains.
    const bool rebuild = rateChanged || settings.settingsChanged || sourceLoaded;
    const auto gains = termGains (settings.overload);
    float peak = 0.0f;

    for (int t = 0; t < cabinet::numTerms; ++t)
    {
        if (shouldStop())
            return;

        const auto& gain = gains[static_cast<size_t> (t)];
        switch (sourceForm)
        {
            case 0:
                if (rebuild)
                    buildCabinetImpulse (t, settings);
                kernelStep (t, paddedImpulse[static_cast<size_t> (t)].data(), gain, true, hostRate);
                break;
            case 1:
                if (rebuild)
                    buildSpectrumImpulse (t, settings, peak);
                kernelStep (t, paddedImpulse[static_cast<size_t> (t)].data(), gain, true, hostRate);
                break;
            default:
                // Runs on every pass, as paddedImpulse holds the undelayed source here and the
                // delayed copy goes into interpolated.
                buildUserImpulse (t, settings);
                kernelStep (t, (*terms)[static_cast<size_t> (t)].interpolated.data(), gain, false, hostRate);
                break;
        }

        if (shouldStop())
            return;
        computeSpectra (t);
    }
}

void ImpulseComputation::buildCabinetImpulse (int t, const ImpulseSettings& settings)
{
    auto& term = (*terms)[static_cast<size_t> (t)];
    interpolateMicrophonePosition (term, settings.microphone, settings.front ? 1 : 0, settings.distance, settings.center);
    applyTolvaneDelay (term, settings.tolvane);

    auto& padded = paddedImpulse[static_cast<size_t> (t)];
    std::copy (term.interpolated.begin(), term.interpolated.end(), padded.begin());
    std::fill (padded.begin() + cabinet::blockSamples, padded.end(), 0.0f);
}

// Turns polar bins into a packed real spectrum: bins 0 and 1024 keep only their real part, while
// bin k puts its real part at k and its negated imaginary part at 1024 + k, so bin 3 fills entries
// 3 and 1027. The inverse transform then runs in place.
void ImpulseComputation::buildSpectrumImpulse (int t, const ImpulseSettings& settings, float& peak)
{
    auto& term = (*terms)[static_cast<size_t> (t)];
    auto& packed = term.packedSpectrum;
    packed[0] = term.magnitude[0] * std::cos (term.phase[0]);
    packed[numKirBins] = term.magnitude[numKirBins] * std::cos (term.phase[numKirBins]);
    for (size_t k = 1; k < numKirBins; ++k)
    {
        const double magnitude = term.magnitude[k], phase = term.phase[k];
        packed[k] = static_cast<float> (magnitude * std::cos (phase));
        packed[numKirBins + k] = static_cast<float> (-magnitude * std::sin (phase));
    }
    inverseFft.inverse (packed.data(), packed.data());

    // All three terms are divided by the peak of term 0, which preserves their levels relative to
    // one another. A silent term 0 uses 1 to avoid dividing by zero.
    if (t == 0)
    {
        peak = 0.0f;
        for (int i = 0; i < cabinet::blockSamples; ++i)
            peak = std::max (peak, std::abs (packed[static_cast<size_t> (i)]));
        if (peak == 0.0f)
            peak = 1.0f;
    }

    for (int i = 0; i < cabinet::blockSamples; ++i)
    {
        // Leaves 100 zeros in front and moves impulse sample 0 to index 100; samples from 1792 on
        // are dropped.
        const bool inside = i >= impulseOffset && i < impulseOffset + kernelTaps;
        term.interpolated[static_cast<size_t> (i)] = inside ? packed[static_cast<size_t> (i - impulseOffset)] / peak : 0.0f;
    }
    applyTolvaneDelay (term, settings.tolvane);

    auto& padded = paddedImpulse[static_cast<size_t> (t)];
    std::copy (term.interpolated.begin(), term.interpolated.end(), padded.begin());
    std::fill (padded.begin() + cabinet::blockSamples, padded.end(), 0.0f);
}

void ImpulseComputation::buildUserImpulse (int t, const ImpulseSettings& settings)
{
    auto& term = (*terms)[static_cast<size_t> (t)];
    const auto& padded = paddedImpulse[static_cast<size_t> (t)];
    for (int i = 0; i < cabinet::blockSamples; ++i)
    {
        const bool inside = i >= impulseOffset && i < impulseOffset + kernelTaps;
        term.interpolated[static_cast<size_t> (i)] = inside ? padded[static_cast<size_t> (i - impulseOffset)] : 0.0f;
    }
    applyTolvaneDelay (term, settings.tolvane);
}

// Cuts 1792 samples from the input, starting at index 90, and applies term gain, end fades and
// irGain in that order. The input is only read, so the step can be repeated with another gain.
void ImpulseComputation::kernelStep (int t, const float* input, float gain, bool convert, int hostRate)
{
    auto& k = kernel[static_cast<size_t> (t)];
    // The kernel must still be cleared, or computeSpectra would transform the previous pass's
    // samples.
    if (gain == 0.0f)
    {
        std::fill (k.begin(), k.begin() + paddedLength, 0.0f);
        return;
    }

    for (int i = 0; i < kernelTaps; ++i)
        k[static_cast<size_t> (i)] = input[i + kernelStart] * gain;
    fadeEnds (k.data());

    // Measured on the faded x kernel before irGain is applied; terms 1 and 2 reuse the value, so
    // the loudness of x sets the level of all three.
    if (t == 0)
        irGain = computeIrGain (k.data());
    for (int i = 0; i < kernelTaps; ++i)
        k[static_cast<size_t> (i)] *= irGain;

    // User impulses come with convert false, because their loaders were already given the host
    // rate. When the resampler reports success, the kernel is also raised by 0.72 dB, a factor of
    // about 1.086.
    if (convert && user_impulse::convertsTo88200 (hostRate) && resampler.process (k.data()))
    {
        const float familyGain = std::pow (10.0f, 0.036f);
        for (int i = 0; i < kernelTaps; ++i)
            k[static_cast<size_t> (i)] *= familyGain;
    }
    std::fill (k.begin() + kernelTaps, k.begin() + paddedLength, 0.0f);
}

// Every FFT size transforms the same kernel from its first sample; the larger sizes just take in
// more of the zeros behind it.
void ImpulseComputation::computeSpectra (int t)
{
    auto& set = kernelSpectra[static_cast<size_t> (t)];
    const float* samples = kernel[static_cast<size_t> (t)].data();
    for (int e = 0; e < set.size(); ++e)
        set[e].fft.forward (samples, set[e].spectrum.data());
}

// Copies the data, so later passes cannot alter a message already filled. The cabinet and request
// number are left to the caller.
void ImpulseComputation::fillMessage (ImpulseReadyMessage& message) const
{
    const auto& x = kernel[0];
    if (x.size() >= static_cast<size_t> (kernelTaps))
        message.displayImpulse.assign (x.begin(), x.begin() + kernelTaps);
    message.partitionSize = partitionSize;
    message.cabinetMissing = cabinetMissing;

    for (int t = 0; t < cabinet::numTerms; ++t)
    {
        const auto& set = kernelSpectra[static_cast<size_t> (t)];
        auto& spectra = message.kernelSpectra[static_cast<size_t> (t)];
        spectra.resize (static_cast<size_t> (set.size()));
        for (int e = 0; e < set.size(); ++e)
        {
            const float* data = set[e].spectrum.data();
            spectra[static_cast<size_t> (e)].assign (data, data + set[e].fftSize);
        }
    }
}
