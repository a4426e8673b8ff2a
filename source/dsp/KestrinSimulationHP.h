#pragma once

#include "dsp/ImpulseReadyMessage.h"
#include "dsp/ImpulseSource.h"
#include "dsp/KernelPartitionSet.h"
#include "dsp/SampleBuffer.h"
#include "dsp/SimulationHost.h"
#include "foundation/ParameterBlock.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

/** The cabinet stage of one line: convolves the signal, its square and its cube with the
    kernels of the line's impulse, in the frequency domain at the internal rate, with one
    FFT per block sized to the block. New kernels are warmed up in the idle half of a
    double-buffered store and cross-faded in over one block (the first kernels after
    prepare are used at once, at full level); switching miking on or off
    fades over one block; a dry path delayed by 20 or 22 samples is mixed in.

    Threads: process, computeInputTerms and convolve run on the audio thread; handleMessage
    on the impulse source's worker; the setters on the parameter and message threads;
    prepare and clearOverlaps while the line is not processed. Lock order: settings lock,
    then the impulse source's own lock, then the kernel lock. */
class KestrinSimulationHP : public juce::MessageListener
{
public:
    static constexpr int impulseLength = 1792;
    static constexpr int numTerms = ImpulseReadyMessage::numTerms;

    /** Rows of the line's parameter block this stage reads. */
    enum Row
    {
        rowOnOff = 9, rowCabinet, rowMicrophone, rowDistance, rowCenter, rowFrontBack, rowTolvane,
        rowOverload, rowDryWet
    };

    KestrinSimulationHP (SimulationHost& host, ParameterBlock params, int lineIndex);
    ~KestrinSimulationHP() override;

    /** Gives the stage its kernel computer (null: no impulse is ever requested). Call before
        the first prepare; a previous source is stopped first. */
    void setImpulseSource (std::unique_ptr<ImpulseSource> source);

    // Sizes ------------------------------------------------------------------------------

    /** The smallest power of two greater than n + 1791. */
    static int fftSizeForBlock (int n) noexcept;
    /** log2 (fftSize) - 11: the position of fftSize among 2048, 4096, ... */
    static int sizeIndexForFftSize (int fftSize) noexcept;
    /** The host block length at the internal rate. */
    static int internalBlockSize (int hostBlockSize, int hostSampleRate) noexcept;
    /** Samples the dry path lags behind the input: 22 in the 48 kHz family, 20 in the
        44.1 kHz family, 0 (no dry path) at other rates. */
    static int dryDelayForRate (int hostSampleRate) noexcept;

    /** Stores the host block size and the host rate (whole hertz). */
    void setSampleRateAndBlockSize (int blockSize, double sampleRate);

    /** Sizes every buffer for the stored block size, tells the impulse source the partition
        size and requests an impulse. Allocates; the line must not be processed meanwhile. */
    void prepare();

    int getPartitionSize() const noexcept { return partitionSize.load(); }
    /** The longest block one FFT of the partition size holds; longer ones run in slices. */
    int getMaxSliceLength() const noexcept;

    // Impulse requests and the cabinet ---------------------------------------------------

    /** Hands the current settings to the impulse source, unless requests are suspended or
        the stage is not prepared. */
    void requestImpulseUpdate();
    /** Holds requests back; releasing sends one when the settings changed meanwhile. */
    void setImpulseUpdatesSuspended (bool suspend);
    /** Asks for the cabinet's source to be read again. */
    void reloadImpulse();

    /** Maps "Miking Cabinet" to a library record, else to the line's own impulse list.
        False (and the cabinet marked missing) when it selects neither, or when the library
        is not ready. */
    bool selectCabinet();
    void setCabinet (const CabInfo& cabinet);
    CabInfo getCabinet() const;
    /** The time-domain linear kernel of the installed impulse, for the editors. */
    std::vector<float> getDisplayImpulse() const;

    // Parameters ------------------------------------------------------------------------

    /** Applies one row of the line's parameter block; other rows are ignored. */
    void parameterChanged (int row);
    /** Reads rows 9 and 11 .. 17 without requesting, then prepares when selectCabinet succeeds. */
    void updateAllParameters();

    bool isEnabled() const noexcept { return enabled.load(); }
    bool isFadePending() const noexcept { return fadePending.load(); }
    int getMicrophone() const noexcept { return microphone.load(); }
    bool isFront() const noexcept { return front.load(); }
    float getOverload() const noexcept { return overload.load(); }
    float getDryWet() const noexcept { return dryWet.load(); }

    // Audio thread --------------------------------------------------------------------

    /** Filters the line's own block of n internal-rate samples in place. fftSize and
        sizeIndex are those of fftSizeForBlock (n); other values are replaced by them. */
    void process (float* block, int n, int fftSize, int sizeIndex) noexcept;

    /** Transforms the block's terms for this line and the lines sharing its input. */
    void computeInputTerms (float* block, int n, int sizeIndex) noexcept;

    /** Convolves the given term spectra (those of the line whose input this line shares;
        this line's own when null) with this line's kernels, mixed with its own dry block. */
    void convolve (float* block, int n, int fftSize, int sizeIndex, const float* const* spectra) noexcept;

    /** True from a request to the impulse source until the impulse that answers it (or a
        newer one) has been handed to this stage. */
    bool isImpulseComputing() const noexcept { return answeredRequest.load() < lastRequest.load(); }

    /** True when getTermSpectra holds the spectra of the current block. */
    bool areTermsValid() const noexcept { return termsValid.load(); }
    const float* const* getTermSpectra() const noexcept { return termSpectraPointers.data(); }

    /** Zeroes both overlap-add buffers. */
    void clearOverlaps();

    /** Installs an ImpulseReadyMessage into the idle kernel half; called by the impulse
        source on its own thread. Other messages, and kernels built for another partition
        size, are ignored. */
    void handleMessage (const juce::Message& message) override;

private:
    struct KernelRecord
    {
        explicit KernelRecord (int size);
        float* kernel (int half, int term) noexcept { return buffers[static_cast<size_t> (half * numTerms + term)].data(); }

        int fftSize;
        std::array<SampleBuffer, 2 * numTerms> buffers;
    };

    bool isPrepared() const noexcept;
    void computePartitionSize();
    void rebuildKernelStore();
    bool settingsDifferFromSent() const;
    void copySettingsToSource();
    void sendRequest();
    bool chooseCabinet (int number, CabInfo& chosen) const;
    bool storeRow (int row);
    void storeEnabled (bool on);
    bool messageFitsKernelStore (const ImpulseReadyMessage& message) const noexcept;
    void installKernels (const ImpulseReadyMessage& message) noexcept;
    void acceptImpulse (const ImpulseReadyMessage& message);
    void startWithPendingKernels() noexcept;

    int chooseSizeIndex (int n, int sizeIndex) const noexcept;
    void runBlock (float* block, int n, int sizeIndex, const float* const* spectra) noexcept;
    void runSlice (float* block, int n, int sizeIndex, const float* const* spectra, bool kernelsLocked) noexcept;
    bool isUsableSize (int n, int fftSize, int sizeIndex) const noexcept;
    const float* const* computeTerms (float* block, int n, int sizeIndex, bool allTerms) noexcept;
    void clearTermTail (int term, int n) noexcept;
    void convolveHalf (int half, int sizeIndex, const float* const* spectra, int n, bool allTerms) noexcept;
    const float* loadDryBlock (const float* block, int n) noexcept;
    void keepDryHistory (int n) noexcept;
    void writeOutput (float* block, int n, const float* dry, bool on, bool fade, bool pending, bool kernelsLocked) noexcept;
    void clearOverlapsAfterFadeOut (bool kernelsLocked) noexcept;

    SimulationHost& host;
    const ParameterBlock params;
    const int lineIndex;
    std::unique_ptr<ImpulseSource> impulseSource;

    // Settings: single words written by the setter threads, read by the audio thread.
    std::atomic<int> microphone { 0 };
    std::atomic<bool> front { true };
    std::atomic<float> distance { 0.0f }, center { 0.0f }, tolvane { 0.0f }, overload { 0.0f }, dryWet { 0.0f };
    std::atomic<bool> enabled { true }, fadePending { false }, termsValid { false }, updatesSuspended { false };
    std::atomic<int> hostBlockSize { 0 }, hostSampleRate { 0 };

    // The cabinet record and the settings last handed to the impulse source.
    mutable std::mutex settingsMutex;
    CabInfo cabinet;
    ImpulseSettings sentSettings;

    mutable std::mutex displayMutex;
    std::vector<float> displayImpulse;

    // Held by prepare while it resizes; the audio thread passes the block when it cannot get it.
    std::mutex bufferMutex;
    // Guards the kernel store, the pending impulse and the swap state.
    mutable std::mutex kernelMutex;

    std::atomic<int> partitionSize { 0 };
    int dryDelay = 0;
    int previousBlockLength = 0;
    std::vector<KernelRecord> kernelSets;
    KernelPartitionSet fftSet;
    std::array<SampleBuffer, numTerms> terms, termSpectra;
    std::array<float*, numTerms> termSpectraPointers {};
    std::array<int, numTerms> termLengths {};
    std::array<SampleBuffer, 2> accumulators, timeBuffers, overlaps;
    std::vector<float> dryLine;
    bool ownSpectraReady = false;
    int ownSpectraLength = 0;

    bool impulsePending = false;
    int swapCountdown = -1;
    int activeHalf = 0;
    // False from prepare until the active half first reaches the output: until then the
    // stage has no sound to cross-fade from, so pending kernels are used at once.
    bool kernelsHeard = false;
    std::atomic<unsigned> lastRequest { 0 }, answeredRequest { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestrinSimulationHP)
};
