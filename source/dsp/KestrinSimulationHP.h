#pragma once

#include "dsp/ImpulseReadyMessage.h"
#include "dsp/ImpulseSource.h"
#include "dsp/SampleBuffer.h"
#include "dsp/SimulationHost.h"
#include "dsp/UniformConvolution.h"
#include "foundation/ParameterBlock.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

/** The cabinet stage of one line: convolves the signal, its square and its cube with the
    kernels of the line's impulse at the internal rate, by uniformly partitioned FFT
    convolution without latency (partitions of the power of two that holds the internal
    block). New kernels go to the idle half of a double-buffered store and are cross-faded
    in over the next block (the first kernels after prepare are used at once, at full
    level); switching miking on or off fades over one block; a dry path delayed by 20 or
    22 samples is mixed in.

    Threads: process, computeInputTerms and convolve run on the audio thread; handleMessage
    on the impulse source's worker; the setters on the parameter and message threads;
    prepare and clearHistory while the line is not processed. Lock order: settings lock,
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

    /** The smallest power of two greater than n + 1791: the largest kernel spectrum size
        the impulse source builds for blocks of n. */
    static int fftSizeForBlock (int n) noexcept;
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

    /** The kernel spectrum size asked of the impulse source (fftSizeForBlock of the block). */
    int getPartitionSize() const noexcept { return partitionSize.load(); }
    /** The partition length of the convolution. */
    int getConvolutionPartitionSize() const noexcept { return convolutionPartition.load(); }
    /** The longest block the buffers hold; longer ones run in slices. */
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

    /** Filters the line's own block of n internal-rate samples in place. */
    void process (float* block, int n) noexcept;

    /** Takes the block's terms in for this line and the lines sharing its input. */
    void computeInputTerms (float* block, int n) noexcept;

    /** Convolves the given input terms (those of the line whose input this line shares;
        this line's own from computeInputTerms when null) with this line's kernels, mixed
        with its own dry block. */
    void convolve (float* block, int n, const ConvolutionInput* input) noexcept;

    /** True from a request to the impulse source until the impulse that answers it (or a
        newer one) has been handed to this stage. */
    bool isImpulseComputing() const noexcept { return answeredRequest.load() < lastRequest.load(); }

    /** True when getSharedInput holds the terms of the current block. */
    bool areTermsValid() const noexcept { return termsValid.load(); }
    const ConvolutionInput* getSharedInput() const noexcept { return &sharedInput; }

    /** Forgets the convolution's input history. */
    void clearHistory();

    /** Installs an ImpulseReadyMessage into the idle kernel half; called by the impulse
        source on its own thread. Other messages, and kernels built for another partition
        size, are ignored. */
    void handleMessage (const juce::Message& message) override;

private:
    bool isPrepared() const noexcept;
    void computePartitionSize();
    void resetKernelStore();
    bool settingsDifferFromSent() const;
    void copySettingsToSource();
    void sendRequest();
    bool chooseCabinet (int number, CabInfo& chosen) const;
    bool storeRow (int row);
    void storeEnabled (bool on);
    bool messageFitsKernelStore (const ImpulseReadyMessage& message) const noexcept;
    void installKernels (const std::vector<float>& spectra) noexcept;
    void acceptImpulse (const ImpulseReadyMessage& message, const std::vector<float>& spectra);
    void startWithPendingKernels() noexcept;

    void runBlock (float* block, int n, const ConvolutionInput* input) noexcept;
    void runSlice (float* block, int n, const ConvolutionInput* input, bool kernelsLocked) noexcept;
    int termsInUse (bool overloadOn) const noexcept;
    void computeTerms (float* block, int n, bool allTerms) noexcept;
    ConvolutionInput sliceInput (float* block, int n, const ConvolutionInput* input, int usedTerms, bool overloadOn) noexcept;
    void convolveSlice (const ConvolutionInput& input, int n, int usedTerms, bool begun, bool pending) noexcept;
    const float* loadDryBlock (const float* block, int n) noexcept;
    void keepDryHistory (int n) noexcept;
    void writeOutput (float* block, int n, const float* dry, bool on, bool fade, bool pending) noexcept;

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

    std::atomic<int> partitionSize { 0 }, convolutionPartition { 0 };
    int dryDelay = 0;
    UniformConvolution convolution;
    std::array<SampleBuffer, numTerms> terms;
    SampleBuffer silence;
    std::array<SampleBuffer, 2> wet;
    std::vector<float> dryLine;
    ConvolutionInput sharedInput;
    // Set by computeInputTerms when it began the convolution's piece for its block.
    bool ownPieceBegun = false;
    bool ownInputReady = false;
    int ownInputLength = 0;
    // Samples the square and cube terms still sound after the overload was switched off.
    int nonlinearTail = 0;

    bool impulsePending = false;
    int activeHalf = 0;
    // False from prepare until the active half first reaches the output: until then the
    // stage has no sound to cross-fade from, so pending kernels are used at once.
    bool kernelsHeard = false;
    std::atomic<unsigned> lastRequest { 0 }, answeredRequest { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestrinSimulationHP)
};
