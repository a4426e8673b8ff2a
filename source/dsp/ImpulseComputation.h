#pragma once

#include "dsp/CabinetData.h"
#include "dsp/FixedFft2048.h"
#include "dsp/ImpulseReadyMessage.h"
#include "dsp/ImpulseSource.h"
#include "dsp/KernelPartitionSet.h"
#include "dsp/Resampler.h"
#include "dsp/UserImpulseFiles.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

/** Turns a cabinet (or user impulse) and microphone settings into the three
    convolution kernels (x, x squared, x cubed) and their spectra at every
    partition FFT size. One object per impulse thread; used by that thread only. */
class ImpulseComputation
{
public:
    using StopCheck = std::function<bool()>;

    static constexpr int kernelTaps = 1792;
    static constexpr int paddedLength = 2048;

    /** Load results. */
    enum LoadResult
    {
        loaded = 0,
        sourceMissing = 1,
        notLoaded = 2,      // empty name, or the file cannot be opened or decoded
        badData = 3,        // wrong size, failed block check, bad ".kir" file
        noBuiltInBody = 4
    };

    ImpulseComputation();

    /** Rebuilds the kernel spectra for FFT sizes 2048 .. size and sizes the kernels
        (at least 2048 samples, zero beyond). Not while computing. */
    void setPartitionSize (int size);
    int getPartitionSize() const noexcept { return partitionSize; }

    /** Loads the source of the settings' cabinet into the term data (result above). */
    int loadImpulseSource (const ImpulseSettings& settings, int hostRate, const StopCheck& shouldStop);

    /** The whole computation for one request; returns early (leaving the kernels as
        far as written) when shouldStop turns true. A load that fails marks the
        cabinet missing, logs a numbered warning and keeps the previous kernels. */
    void computeImpulse (const ImpulseSettings& settings, int hostRate, const StopCheck& shouldStop);

    /** Copies the display impulse, the spectra, the partition size and the missing flag. */
    void fillMessage (ImpulseReadyMessage& message) const;

    bool isCabinetMissing() const noexcept { return cabinetMissing; }
    int getSourceForm() const noexcept { return sourceForm; }
    int getLastLoadResult() const noexcept { return lastLoadResult; }
    float getIrGain() const noexcept { return irGain; }
    const std::vector<float>& getKernel (int term) const { return kernel[static_cast<size_t> (term)]; }
    const KernelPartitionSet& getKernelSpectra (int term) const { return kernelSpectra[static_cast<size_t> (term)]; }
    const ImpulseTermData& getTermData (int term) const { return (*terms)[static_cast<size_t> (term)]; }

private:
    int loadCabinet (const CabInfo& cabinet);
    int loadCabinetDataFile (const juce::String& path);
    int readBody (const juce::uint8* body);
    void fillPaddedFromUserImpulse();

    void buildCabinetImpulse (int term, const ImpulseSettings& settings);
    void buildSpectrumImpulse (int term, const ImpulseSettings& settings, float& peak);
    void buildUserImpulse (int term, const ImpulseSettings& settings);
    void kernelStep (int term, const float* input, float gain, bool convert, int hostRate);
    void computeSpectra (int term);

    std::unique_ptr<ImpulseTermSet> terms;
    user_impulse::Impulse userImpulse {};
    FixedFft2048 inverseFft;
    std::array<std::vector<float>, cabinet::numTerms> paddedImpulse;
    std::array<std::vector<float>, cabinet::numTerms> kernel;
    std::array<KernelPartitionSet, cabinet::numTerms> kernelSpectra;
    int partitionSize = 0;
    int lastSampleRate = 0;
    Resampler resampler;
    float irGain = 0.0f;
    int sourceForm = 0;
    bool cabinetMissing = true;
    int lastLoadResult = notLoaded;
    CabinetRunningSums runningSums;
};

/** Position interpolation between the four measured corners of one microphone and side. */
void interpolateMicrophonePosition (ImpulseTermData& term, int microphone, int side, float distance, float center);

/** Thiran all-pass fractional delay of tolvane x 32 x 0.99 samples over the interpolated impulse. */
void applyTolvaneDelay (ImpulseTermData& term, float tolvane);

/** Gain of the kernels from the energy of the first 1792 samples of the x kernel. */
float computeIrGain (const float* xKernel);
