/*
 * Prepares the processor for a host sample rate and runs its audio blocks, live, offline and
 * bypassed. prepareToPlay must come first: it refuses unsupported rates, or suspends processing
 * while it readies the modules, the bypass delays, the resampler and then the engine. processBlock
 * feeds the bypass delays, applies the input gain, renders in chunks no longer than the prepared
 * block, applies the output gain and removes non-finite samples. The bypass calls read from the
 * same delays, so switching keeps the timing. Peaks gathered on the way are atomics, emptied by
 * getAndResetMeter.
 */
#include "processor/KestrinProcess.h"

#include "foundation/SseLevel.h"

#include <cmath>

namespace
{
// Upper limits for two waits on impulse loading: the first for one prepareToPlay call, the second
// for an offline block.
constexpr int impulseWaitTimeoutMs = 10000;
constexpr int offlineImpulseWaitTimeoutMs = 5000;

struct RateLatency
{
    int rate;
    int latency;
};

// Latencies are in samples at the host's rate, as setLatencySamples expects them; 48000 Hz reports
// 23. The same figure sets the length of the bypass delay.
constexpr RateLatency supportedRates[] = {
    { 44100, 22 }, { 48000, 23 }, { 88200, 20 }, { 96000, 22 }, { 176400, 64 }, { 192000, 68 },
};

// The comparison is exact, so 44100.5 finds nothing and counts as unsupported. The result points
// into the constant table and must not be freed.
const RateLatency* findSupportedRate (double sampleRate)
{
    for (const auto& entry : supportedRates)
        if (sampleRate == (double) entry.rate)
            return &entry;

    return nullptr;
}

/** Sets every non-finite sample to 0; returns how many there were. */
int clearNonFiniteSamples (juce::AudioBuffer<float>& buffer)
{
    int count = 0;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (samples[i]))
            {
                samples[i] = 0.0f;
                ++count;
            }
    }

    return count;
}

/** The rate in kHz with at most six significant digits and no trailing zeros. */
double rateInKilohertz (double sampleRate)
{
    // The trimming of digits comes from %g in the messages that print this value: 44100 gives 44.1
    // and 48000 gives 48.
    return sampleRate / 1000.0;
}
}

// An unsupported rate yields 0, which agrees with the latency prepareToPlay reports when it
// disables processing.
int KestrinProcess::getLatencyForRate (double sampleRate)
{
    const auto* entry = findSupportedRate (sampleRate);
    return entry != nullptr ? entry->latency : 0;
}

bool KestrinProcess::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo()
        && (input == juce::AudioChannelSet::mono() || input == juce::AudioChannelSet::stereo());
}

//==============================================================================
void KestrinProcess::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // Held until return, including the wait for impulses below, so another thread that wants this
    // lock can be kept waiting for seconds. Being recursive, it may be taken again on this thread.
    const std::lock_guard<std::recursive_mutex> noTimerTick (mHostCallLock);

    if (findSupportedRate (sampleRate) == nullptr)
    {
        mRateDisabled = true;

        // A host may prepare the same refused rate repeatedly; the message appears once until the
        // rate changes.
        if (mLastRefusedRate != sampleRate)
            traceLog ("Velmora processing is disabled because %g kHz sample rate is not supported.\n"
                      " Supported sample rates are 44.1 kHz, 48 kHz, 88.2 kHz, 96 kHz, 176.4 kHz and 192 kHz.",
                      rateInKilohertz (sampleRate));

        mLastRefusedRate = sampleRate;
        setLatencySamples (0);
        suspendProcessing (false);   // the construction's suspension: a suspended block would be cleared
        return;
    }

    mRateDisabled = false;

    // -1.0 stands for no refused rate, so the message about re-enabling follows a refusal and not
    // an ordinary prepare.
    if (mLastRefusedRate != -1.0)
    {
        mLastRefusedRate = -1.0;
        traceLog ("Velmora has been re-enabled with a sample rate of %g kHz", rateInKilohertz (sampleRate));
    }

    // From here until the matching call at the end, processBlock gives silence instead of running
    // half-prepared modules.
    suspendProcessing (true);
    mProcessingStarted = false;

    traceLog ("PrepareToPlay : sampleRate = %i samplesPerBlock = %i numIntputChannels = %i numOutputChannels = %i",
              (int) sampleRate, samplesPerBlock, getTotalNumInputChannels(), getTotalNumOutputChannels());

    // At least 1, because processBlock advances by this value and a step of 0 would never reach
    // the end of the block.
    mPreparedBlockSize = juce::jmax (1, samplesPerBlock);
    mPreparedSampleRate = (int) sampleRate;

    for (int instance = 0; instance < getNumInstances(); ++instance)
        prepareInstanceModules (instance);

    // The result is ignored: after a timeout preparation goes on, and late impulses arrive
    // afterwards. Rows still queued for the timer are not waited for.
    waitForPendingImpulses (impulseWaitTimeoutMs, false);

    const auto latency = getLatencyForRate (sampleRate);
    setLatencySamples (latency);

    // Bypassed audio is delayed by exactly the latency reported to the host, so it stays aligned
    // with other tracks.
    for (auto& delay : mBypassDelay)
        delay.prepare (latency);

    // The resampler goes first, since its largest internal block, which may differ from the host's
    // block, sets the size the engine is prepared for.
    mResampling.prepare (sampleRate, mPreparedBlockSize, getTotalNumOutputChannels(), giSSELevel >= 1);
    prepareEngine (mResampling.getMaxInternalBlock (mPreparedBlockSize));
    resetModuleStates();

    suspendProcessing (false);
}

bool KestrinProcess::isImpulseWorkPending (bool includeQueuedRows) const
{
    // The order of these reads matters. handPendingSimulationRows raises the handing flag before
    // it takes the pending flag and lowers it after the requests are sent, so reading pending,
    // then handing, then the impulses leaves no gap in which work looks finished.
    const bool rowsQueued = mAnySimulationRowPending.load() || mSimulationRowsHanding.load();
    return (includeQueuedRows && rowsQueued) || anyImpulsePending();
}

// Returns true once nothing is pending and false on a timeout. The unsigned subtraction survives
// the wrap of the millisecond counter: from 4294967290 to 4 gives 10 ms.
bool KestrinProcess::waitForPendingImpulses (int timeoutMs, bool includeQueuedRows)
{
    const auto start = juce::Time::getMillisecondCounter();

    while (isImpulseWorkPending (includeQueuedRows))
    {
        if (juce::Time::getMillisecondCounter() - start >= (juce::uint32) timeoutMs)
        {
            traceLog ("Timeout waiting for NewImpulseLoading");
            return false;
        }

        juce::Thread::sleep (1);
    }

    return true;
}

void KestrinProcess::waitForOfflineImpulses()
{
    // Rows queued for the timer would reach the simulations at a moment that depends on
    // thread timing: on the message thread they are handed on here, elsewhere awaited.
    const bool onMessageThread = juce::MessageManager::existsAndIsCurrentThread();

    if (onMessageThread)
        handPendingSimulationRows();

    // After a timeout (a message thread that never runs its timer, say) the blocks go on
    // without waiting until the late work is done, so a render never stalls block by block.
    if (mOfflineWaitTimedOut)
        mOfflineWaitTimedOut = isImpulseWorkPending (! onMessageThread);
    else
        mOfflineWaitTimedOut = ! waitForPendingImpulses (offlineImpulseWaitTimeoutMs, ! onMessageThread);
}

//==============================================================================
void KestrinProcess::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    const ScopedAudioThreadLogging audioThreadLogging;
    const int n = buffer.getNumSamples();
    // Relaxed order is enough because the id is published on its own and guards no other data.
    mAudioThread.store (std::this_thread::get_id(), std::memory_order_relaxed);

    if (mRateDisabled)
    {
        clearNonFiniteOutput (buffer);   // the input passes unchanged, but never a NaN
        return;
    }

    // The buffer still holds the input here, so it is cleared to keep unprocessed sound from
    // slipping out during preparation.
    if (isSuspended() || mPreparedBlockSize <= 0)
    {
        buffer.clear();
        return;
    }

    if (n <= 0)
        return;

    // Offline there is no deadline, so the block may sleep until impulses have arrived; a live
    // block must not.
    if (isNonRealtime())
        waitForOfflineImpulses();

    if (! buffer.hasBeenCleared())
        copyMonoInputToRight (buffer);

    // The bypass delay follows the input while processing, so a switch to bypass carries on
    // from the latest input instead of what it held when it was bypassed last.
    for (int channel = 0; channel < juce::jmin (2, buffer.getNumChannels()); ++channel)
        mBypassDelay[(size_t) channel].push (buffer.getReadPointer (channel), n);

    // While the clear flag is set, JUCE's applyGain does nothing and getMagnitude returns 0, which
    // would be wrong once the engine writes a tail into a silent buffer.
    buffer.setNotClear();
    mProcessingStarted = true;

    applyLevel (buffer, mInputGain, mPreviousInputGain);
    updateMeters (1, buffer);

    // A host may send more than it announced: with 512 prepared and 1200 samples, the chunks are
    // 512, 512 and 176.
    for (int start = 0; start < n; start += mPreparedBlockSize)
        mResampling.process (buffer, start, juce::jmin (mPreparedBlockSize, n - start),
                             [this] (juce::AudioBuffer<float>& internal, int count) { renderInstances (internal, count); });

    applyLevel (buffer, mOutputGain, mPreviousOutputGain);

    // Comes before the output meter, so a NaN or infinity cannot get stuck in the held peak.
    clearNonFiniteOutput (buffer);
    updateMeters (2, buffer);
}

void KestrinProcess::clearNonFiniteOutput (juce::AudioBuffer<float>& buffer)
{
    if (const int cleared = clearNonFiniteSamples (buffer); cleared > 0)
        traceLog ("Err 807 processBlock: %d non-finite output samples set to 0", cleared);
}

void KestrinProcess::copyMonoInputToRight (juce::AudioBuffer<float>& buffer) const
{
    if (getTotalNumInputChannels() == 1 && getTotalNumOutputChannels() == 2 && buffer.getNumChannels() >= 2)
        buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());
}

// A changed gain is ramped over one block to avoid a click. From 1.0 to 0.5, this block slides
// between them and the next runs at a steady 0.5, since previousGain is then up to date.
void KestrinProcess::applyLevel (juce::AudioBuffer<float>& buffer, float gain, float& previousGain)
{
    if (gain == previousGain)
    {
        buffer.applyGain (gain);
        return;
    }

    for (int channel = 0; channel < juce::jmin (2, buffer.getNumChannels()); ++channel)
        buffer.applyGainRamp (channel, 0, buffer.getNumSamples(), previousGain, gain);

    previousGain = gain;
}

// Serves float and double buffers with the same two delays, which processBlock keeps filled while
// the effect is active.
template <typename Sample>
static void delayBypassedBlock (juce::AudioBuffer<Sample>& buffer, std::array<SampleDelay, 2>& delays)
{
    for (int channel = 0; channel < juce::jmin (2, buffer.getNumChannels()); ++channel)
        delays[(size_t) channel].process (buffer.getWritePointer (channel), buffer.getNumSamples());
}

void KestrinProcess::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // With the rate refused the reported latency is 0, so the input passes through undelayed.
    if (mRateDisabled)
        return;

    copyMonoInputToRight (buffer);
    delayBypassedBlock (buffer, mBypassDelay);
}

void KestrinProcess::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    if (mRateDisabled)
        return;

    if (getTotalNumInputChannels() == 1 && getTotalNumOutputChannels() == 2 && buffer.getNumChannels() >= 2)
        buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());

    delayBypassedBlock (buffer, mBypassDelay);
}

//==============================================================================
void KestrinProcess::updateMeters (int point, const juce::AudioBuffer<float>& buffer)
{
    if (! editorIsOpen() || (point != 1 && point != 2))
        return;

    auto& peaks = point == 1 ? mInputPeak : mOutputPeak;
    const int n = buffer.getNumSamples();

    // Keeps the highest value since the last read, so a peak survives several blocks until the
    // editor fetches it.
    auto raise = [] (std::atomic<float>& peak, float magnitude)
    {
        peak.store (juce::jmax (peak.load (std::memory_order_relaxed), magnitude), std::memory_order_relaxed);
    };

    raise (peaks[0], buffer.getMagnitude (0, 0, n));

    if (buffer.getNumChannels() >= 2)
        raise (peaks[1], buffer.getMagnitude (1, 0, n));
    else
        peaks[1].store (peaks[0].load (std::memory_order_relaxed), std::memory_order_relaxed);
}

// Meters 0 and 1 are the input channels, 2 and 3 the output channels. Reading and resetting is one
// atomic exchange. Gain reduction falls back to 1, a gain that changes nothing, while peaks fall
// back to 0.
float KestrinProcess::getAndResetMeter (int meter)
{
    switch (meter)
    {
        case 0: case 1: return mInputPeak[(size_t) meter].exchange (0.0f);
        case 2: case 3: return mOutputPeak[(size_t) (meter - 2)].exchange (0.0f);
        case 4:         return mGainReduction.exchange (1.0f);
        default:        return 0.0f;
    }
}
