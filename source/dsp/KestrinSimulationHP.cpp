/*
 * Turns parameter rows into impulse requests, installs the kernels that come back and filters
 * audio with them. Setters store atomics and send a numbered copy of the settings; the answer
 * arrives in handleMessage, which fills the idle kernel half and raises impulsePending under the
 * kernel lock. Audio runs from runBlock through runSlice, sliceInput and convolveSlice to
 * writeOutput, which cross-fades and swaps the halves. computeInputTerms may run ahead of convolve
 * to prepare terms that other lines borrow. While the convolution has no partition size, blocks
 * pass through unchanged.
 */
#include "dsp/KestrinSimulationHP.h"

#include "dsp/BinProducts.h"
#include "dsp/KernelPartitionSet.h"
#include "foundation/RowMapping.h"
#include "foundation/TraceLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int longestInternalBlock = 32768;
// Must be at least the largest value dryDelayForRate returns, because dryLine is sized with it
// whatever the rate.
constexpr int longestDryDelay = 22;

bool isSupportedRate (int rate) noexcept
{
    return rate == 44100 || rate == 48000 || rate == 88200 || rate == 96000 || rate == 176400 || rate == 192000;
}
} // namespace

KestrinSimulationHP::KestrinSimulationHP (SimulationHost& owner, ParameterBlock lineParams, int line)
    : host (owner), params (lineParams), lineIndex (line)
{
}

KestrinSimulationHP::~KestrinSimulationHP()
{
    // The source delivers from its own thread into handleMessage, so it is stopped and destroyed
    // here, while the mutexes and the convolution still exist. Left to member destruction it would
    // go after them, since it is declared earlier.
    if (impulseSource != nullptr)
        impulseSource->stop();
    impulseSource.reset();
}

void KestrinSimulationHP::setImpulseSource (std::unique_ptr<ImpulseSource> source)
{
    if (impulseSource != nullptr)
        impulseSource->stop();
    impulseSource = std::move (source);
}

// Sizes ----------------------------------------------------------------------------------

int KestrinSimulationHP::fftSizeForBlock (int n) noexcept
{
    // A block of 256 needs 256 + 1791 = 2047, so 2048 is enough; 257 needs 2048, which is not
    // strictly less, and gives 4096. The result therefore leaves room for at least n samples once
    // impulseLength is subtracted, which getMaxSliceLength relies on.
    int size = KernelPartitionSet::smallestFftSize;
    while (size <= std::max (n, 0) + impulseLength - 1)
        size *= 2;
    return size;
}

int KestrinSimulationHP::internalBlockSize (int hostBlockSize, int hostRate) noexcept
{
    // A host block of 512 becomes 1024 at 48000, stays 512 at 96000 and becomes 256 at 192000. An
    // odd block is rounded down when halved, and a rate outside the listed ones leaves the length
    // as it is.
    const int block = std::max (hostBlockSize, 0);
    if (hostRate == 44100 || hostRate == 48000)
        return block * 2;
    if (hostRate == 176400 || hostRate == 192000)
        return block / 2;
    return block;
}

int KestrinSimulationHP::dryDelayForRate (int hostRate) noexcept
{
    if (! isSupportedRate (hostRate))
        return 0;
    return hostRate % 48000 == 0 ? 22 : 20;
}

void KestrinSimulationHP::setSampleRateAndBlockSize (int blockSize, double sampleRate)
{
    hostBlockSize = std::max (blockSize, 0);
    // Rounding to whole hertz matters because the size and delay functions compare the rate with
    // exact integers. Zero, negative and NaN rates are stored as 0, which matches no supported
    // rate.
    hostSampleRate = sampleRate > 0.0 ? juce::roundToInt (sampleRate) : 0;
}

int KestrinSimulationHP::getMaxSliceLength() const noexcept
{
    // Before the first prepare the partition size is 0 and the result is clamped to 0. Afterwards
    // it is at least 2048 - 1792 = 256.
    return std::max (partitionSize.load() - impulseLength, 0);
}

void KestrinSimulationHP::prepare()
{
    {
        // Both locks are needed: the buffers are resized under the audio thread's lock, and the
        // partition sizes and swap state change under the lock handleMessage installs with. They
        // are released before the settings lock is taken, since the lock order puts settings ahead
        // of kernels.
        std::scoped_lock locks (bufferMutex, kernelMutex);
        computePartitionSize();
        resetKernelStore();
    }

    if (impulseSource == nullptr)
        return;

    impulseSource->setPartitionSize (partitionSize.load());
    const std::lock_guard<std::mutex> lock (settingsMutex);
    // A request goes out even when no setting changed, because resetKernelStore dropped any
    // pending impulse and kernels must match the new partition size.
    copySettingsToSource();
    sendRequest();
}

void KestrinSimulationHP::computePartitionSize()
{
    int block = internalBlockSize (hostBlockSize.load(), hostSampleRate.load());
    if (block > longestInternalBlock)
    {
        traceLog ("KestrinSimulationHP: block of %d internal samples runs in slices of %d", block, longestInternalBlock);
        // Capping bounds the buffers; runBlock cuts anything longer than a slice. A block of 32768
        // needs 34559, so the FFT size is 65536 and a slice may hold 63744 samples.
        block = longestInternalBlock;
    }

    const int size = fftSizeForBlock (block);
    partitionSize = size;
    const int partition = UniformConvolution::partitionSizeForBlock (block);
    convolutionPartition = partition;
    convolution.prepare (partition, impulseLength);

    const int capacity = getMaxSliceLength();
    for (auto& buffer : terms)
        buffer.allocate (capacity);
    silence.allocate (capacity);
    for (auto& buffer : wet)
        buffer.allocate (capacity);
    // The old pointers refer to the term buffers just reallocated, so they must not survive into
    // the next block.
    sharedInput = {};

    // Room for the delayed samples plus one full slice. The zeros also serve as the dry signal
    // when the rate has no dry path.
    dryLine.assign (static_cast<size_t> (capacity + longestDryDelay), 0.0f);
    dryDelay = dryDelayForRate (hostSampleRate.load());
    ownPieceBegun = ownInputReady = false;
    nonlinearTail = 0;
    termsValid = false;
    fadePending = false;   // a prepared stage starts in its switch position
}

void KestrinSimulationHP::resetKernelStore()
{
    impulsePending = false;
    activeHalf = 0;
    // The next kernels to arrive then take over at once through startWithPendingKernels instead of
    // being cross-faded.
    kernelsHeard = false;
}

// Impulse requests and the cabinet -------------------------------------------------------

bool KestrinSimulationHP::isPrepared() const noexcept
{
    return impulseSource != nullptr && host.getHostBlockSize() > 0 && partitionSize.load() > 0;
}

bool KestrinSimulationHP::settingsDifferFromSent() const
{
    // The cabinet is compared by name alone, so a record that changes under the same name goes
    // unnoticed here; reloadImpulse is the way to have it read again. The caller holds the
    // settings lock.
    return sentSettings.cabinet.name != cabinet.name || sentSettings.microphone != microphone.load()
        || sentSettings.front != front.load() || sentSettings.distance != distance.load()
        || sentSettings.center != center.load() || sentSettings.tolvane != tolvane.load()
        || sentSettings.overload != overload.load();
}

void KestrinSimulationHP::copySettingsToSource()
{
    // Taken before the record is copied below, as the copy would erase the difference. The caller
    // holds the settings lock.
    const bool nameChanged = sentSettings.cabinet.name != cabinet.name;
    // Overload is copied below but does not count as a changed setting here, although
    // settingsDifferFromSent does look at it.
    sentSettings.settingsChanged = nameChanged || sentSettings.microphone != microphone.load()
                                || sentSettings.front != front.load() || sentSettings.distance != distance.load()
                                || sentSettings.center != center.load() || sentSettings.tolvane != tolvane.load();
    if (nameChanged)
    {
        sentSettings.cabinet = cabinet;
        sentSettings.reloadData = true;
    }
    sentSettings.microphone = microphone.load();
    sentSettings.front = front.load();
    sentSettings.distance = distance.load();
    sentSettings.center = center.load();
    sentSettings.tolvane = tolvane.load();
    sentSettings.overload = overload.load();
}

void KestrinSimulationHP::sendRequest()
{
    // The number is raised before the source is called, so isImpulseComputing is already true if
    // the answer comes back quickly. Callers hold the settings lock, which keeps the numbers in
    // the order the requests are handed over.
    sentSettings.requestNumber = ++lastRequest;
    impulseSource->requestImpulse (sentSettings);
}

void KestrinSimulationHP::requestImpulseUpdate()
{
    // A suspended update leaves sentSettings untouched, and that is how setImpulseUpdatesSuspended
    // later finds out that something changed.
    if (updatesSuspended.load() || ! isPrepared())
        return;

    const std::lock_guard<std::mutex> lock (settingsMutex);
    copySettingsToSource();
    sendRequest();
}

void KestrinSimulationHP::setImpulseUpdatesSuspended (bool suspend)
{
    updatesSuspended = suspend;
    if (suspend || ! isPrepared())
        return;

    const std::lock_guard<std::mutex> lock (settingsMutex);
    if (settingsDifferFromSent())
    {
        copySettingsToSource();
        sendRequest();
    }
}

void KestrinSimulationHP::reloadImpulse()
{
    if (! isPrepared())
        return;

    const std::lock_guard<std::mutex> lock (settingsMutex);
    // Only the cabinet is refreshed; the other settings go out as last sent, so changes held back
    // by a suspension still show as a difference. Suspension itself does not stop a reload.
    sentSettings.cabinet = cabinet;
    sentSettings.reloadData = true;
    sentSettings.forceReload = true;
    sendRequest();
}

bool KestrinSimulationHP::chooseCabinet (int number, CabInfo& chosen) const
{
    // Library records come first and the line's own impulses follow. With 100 library records,
    // number 99 is looked up in the library and 103 becomes number 3 of the line's list.
    const int libraryCount = host.getLibraryCabinetCount();
    if (number < libraryCount)
        return host.getLibraryCabinet (number, chosen);
    return host.getLineImpulse (lineIndex, number - libraryCount, chosen);
}

bool KestrinSimulationHP::selectCabinet()
{
    // Leaving here does not touch the missing mark: an unready library says nothing about the
    // chosen cabinet.
    if (! params.isValid() || ! host.isCabinetLibraryReady())
        return false;

    const float value = params[rowCabinet];
    const int count = host.getLibraryCabinetCount() + host.getLineImpulseCount (lineIndex);
    // Values past the end are held at the combined count: with 10 library records and 3 line
    // impulses the highest number is 13, which asks the line's list for number 3.
    const int number = std::min (cabinetNumberForValue (value), count);

    CabInfo chosen;
    if (! chooseCabinet (number, chosen))
    {
        // The previous cabinet record is kept, and callers send no request after a false result.
        host.setCabinetMissing (lineIndex, true);
        host.cabinetNotFound (lineIndex);
        return false;
    }

    {
        // The lock covers only the copy, so the host is called without it.
        const std::lock_guard<std::mutex> lock (settingsMutex);
        cabinet = chosen;
    }
    host.cabinetLoaded (lineIndex, chosen);
    host.setCabinetMissing (lineIndex, false);
    return true;
}

void KestrinSimulationHP::setCabinet (const CabInfo& newCabinet)
{
    {
        const std::lock_guard<std::mutex> lock (settingsMutex);
        cabinet = newCabinet;
    }
    requestImpulseUpdate();
}

CabInfo KestrinSimulationHP::getCabinet() const
{
    const std::lock_guard<std::mutex> lock (settingsMutex);
    return cabinet;
}

std::vector<float> KestrinSimulationHP::getDisplayImpulse() const
{
    const std::lock_guard<std::mutex> lock (displayMutex);
    return displayImpulse;
}

// Parameters -------------------------------------------------------------------------------

void KestrinSimulationHP::parameterChanged (int row)
{
    if (row == rowCabinet)
    {
        if (selectCabinet())
            requestImpulseUpdate();
        return;
    }

    // The switch and the mix act on the audio thread alone and need no new kernels; the other
    // stored rows, overload included, are part of the settings sent to the source.
    if (storeRow (row) && row != rowOnOff && row != rowDryWet)
        requestImpulseUpdate();
}

void KestrinSimulationHP::updateAllParameters()
{
    // The range includes the cabinet row, which storeRow refuses. Storing the rest first lets the
    // single request made by prepare carry all the new values.
    for (int row = rowOnOff; row <= rowDryWet; ++row)
        storeRow (row);

    if (selectCabinet())
        prepare();
}

bool KestrinSimulationHP::storeRow (int row)
{
    if (! params.isValid() || row < rowOnOff || row > rowDryWet || row == rowCabinet)
        return false;

    const float value = params[row];
    switch (row)
    {
        case rowOnOff:      storeEnabled (value > 0.5f); break;
        case rowMicrophone: microphone = microphoneSlotForValue (value); break;
        case rowDistance:   distance = value; break;
        case rowCenter:     center = value; break;
        // The row is inverted: values above 0.5 select the back, so 0.5 itself still means front.
        case rowFrontBack:  front = ! (value > 0.5f); break;
        case rowTolvane:    tolvane = value; break;
        case rowOverload:   overload = value; break;
        // Only the dry/wet row gets here, because the range check and the cabinet test above
        // exclude everything else.
        default:            dryWet = value; break;
    }
    return true;
}

void KestrinSimulationHP::storeEnabled (bool on)
{
    // Writing the same state again must not start a fade, since the output is already there.
    if (on == enabled.load())
        return;

    enabled = on;
    fadePending = true;
    if (! on)
        termsValid = false;
}

// Impulse installation ---------------------------------------------------------------------

bool KestrinSimulationHP::messageFitsKernelStore (const ImpulseReadyMessage& message) const noexcept
{
    // For a partition size of 8192 each present term needs three spectra of 2048, 4096 and 8192
    // values. An empty term is accepted and means the impulse has no kernel for it.
    const int count = KernelPartitionSet::countForPartitionSize (partitionSize.load());
    for (const auto& spectra : message.kernelSpectra)
    {
        if (spectra.empty())
            continue;
        if (static_cast<int> (spectra.size()) != count)
            return false;
        for (size_t j = 0; j < spectra.size(); ++j)
            if (static_cast<int> (spectra[j].size()) != KernelPartitionSet::smallestFftSize << j)
                return false;
    }
    return true;
}

namespace
{
/** The partition spectra of every term's kernel, one term after another, from the smallest
    kernel spectra of the message (which hold the whole kernel). */
std::vector<float> partitionKernels (const ImpulseReadyMessage& message, int partition)
{
    constexpr int taps = KestrinSimulationHP::impulseLength;
    // Each term gets a slot of this size whether or not it is present, because installKernels
    // finds term t by its offset alone. The 1792 taps fit in the 2048 samples of the smallest
    // inverse transform.
    const int termSize = UniformConvolution::kernelSpectraSize (partition, taps);
    std::vector<float> spectra (static_cast<size_t> (termSize * ImpulseReadyMessage::numTerms));
    FFT_Real_Lib::FFT_float inverse (KernelPartitionSet::smallestFftSize), forward (2 * partition);
    std::vector<float> kernel (static_cast<size_t> (KernelPartitionSet::smallestFftSize));

    for (int t = 0; t < ImpulseReadyMessage::numTerms; ++t)
    {
        const auto& termSpectra = message.kernelSpectra[static_cast<size_t> (t)];
        const bool present = ! termSpectra.empty();
        if (present)
            inverse.inverse (termSpectra[0].data(), kernel.data());
        UniformConvolution::makePartitionSpectra (present ? kernel.data() : nullptr, taps, partition, forward,
                                                  spectra.data() + t * termSize);
    }
    return spectra;
}
} // namespace

void KestrinSimulationHP::installKernels (const std::vector<float>& spectra) noexcept
{
    // Only the half the audio thread is not reading is written, so a block that missed the kernel
    // lock can keep using the active one. If a second impulse arrives before the swap, it
    // overwrites the first and is the one that fades in. The caller holds the kernel lock.
    const int idle = 1 - activeHalf;
    const auto termSize = spectra.size() / static_cast<size_t> (numTerms);
    for (int t = 0; t < numTerms; ++t)
        convolution.setKernel (idle, t, spectra.data() + static_cast<size_t> (t) * termSize);
    impulsePending = true;
}

void KestrinSimulationHP::handleMessage (const juce::Message& message)
{
    const auto* ready = dynamic_cast<const ImpulseReadyMessage*> (&message);
    if (ready == nullptr)
        return;

    // The partition spectra are made before the kernel lock is taken, so the audio thread
    // waits for no transform; a prepare meanwhile is seen by the size check below.
    const int partition = convolutionPartition.load();
    if (partition > 0 && ready->partitionSize != 0 && ready->partitionSize == partitionSize.load()
        && messageFitsKernelStore (*ready))
    {
        const auto spectra = partitionKernels (*ready, partition);
        const std::lock_guard<std::mutex> lock (kernelMutex);
        if (partition == convolution.getPartitionSize())
            acceptImpulse (*ready, spectra);
    }
    else if (ready->partitionSize != 0 && ready->partitionSize == partitionSize.load())
    {
        traceLog ("KestrinSimulationHP: line %d ignored an impulse whose spectra do not fit its kernel store", lineIndex);
    }

    // Only the impulse source's thread delivers, so this is the only writer.
    if (ready->requestNumber > answeredRequest.load())
        answeredRequest = ready->requestNumber;
}

void KestrinSimulationHP::acceptImpulse (const ImpulseReadyMessage& message, const std::vector<float>& spectra)
{
    // Checked again under the kernel lock, since a prepare may have changed the size while the
    // partition spectra were being made.
    if (message.partitionSize != partitionSize.load())
        return;

    host.setCabinetMissing (lineIndex, message.cabinetMissing);
    {
        // Taken inside the kernel lock, while getDisplayImpulse takes it alone. Code holding the
        // display lock must not ask for the kernel lock, or the two orders could deadlock.
        const std::lock_guard<std::mutex> displayLock (displayMutex);
        displayImpulse = message.displayImpulse;
    }
    installKernels (spectra);
    host.postImpulseUpdated (lineIndex);
}

void KestrinSimulationHP::clearHistory()
{
    std::scoped_lock locks (bufferMutex, kernelMutex);
    convolution.clearHistory();
    nonlinearTail = 0;
}

// Audio thread -----------------------------------------------------------------------------

void KestrinSimulationHP::process (float* block, int n) noexcept
{
    ownInputReady = false;
    runBlock (block, n, nullptr);
}

void KestrinSimulationHP::convolve (float* block, int n, const ConvolutionInput* input) noexcept
{
    // Prepared terms serve one convolve call of the same length. Otherwise a null input stays null
    // and the terms are made from the block itself.
    const bool ownReady = ownInputReady && ownInputLength == n;
    ownInputReady = false;
    if (input == nullptr && ownReady)
        input = &sharedInput;
    // A piece begun for this line's own terms cannot be used with another line's input, so
    // convolveSlice has to begin its own.
    if (input != &sharedInput)
        ownPieceBegun = false;
    runBlock (block, n, input);
}

int KestrinSimulationHP::termsInUse (bool overloadOn) const noexcept
{
    // After overload goes off, the square and cube kernels still ring from earlier input, so they
    // keep running until the tail has counted down to 0.
    return overloadOn || nonlinearTail > 0 ? numTerms : 1;
}

void KestrinSimulationHP::computeInputTerms (float* block, int n) noexcept
{
    // Cleared before any early return, so a refused block leaves no stale terms for convolve or
    // for the sharing lines.
    ownInputReady = ownPieceBegun = false;
    termsValid = false;
    if (block == nullptr || n <= 0)
        return;

    const std::unique_lock<std::mutex> buffersLock (bufferMutex, std::try_to_lock);
    if (! buffersLock.owns_lock() || convolution.getPartitionSize() == 0 || n > getMaxSliceLength())
        return;
    if (! enabled.load() && ! fadePending.load())
        return;

    // The square and cube are computed when any line uses overload, even if this one does not,
    // because the lines borrowing this input may need them.
    const bool allTerms = host.isOverloadUsedByAnyLine();
    computeTerms (block, n, allTerms);
    sharedInput = {};
    sharedInput.length = n;
    sharedInput.phase = convolution.getPhase();
    sharedInput.partitionSize = convolution.getPartitionSize();
    for (int t = 0; t < (allTerms ? numTerms : 1); ++t)
        sharedInput.samples[static_cast<size_t> (t)] = terms[static_cast<size_t> (t)].data();

    // The piece is begun here when this line's own convolution takes exactly these terms,
    // so the lines sharing the input can use its window spectra.
    const bool overloadOn = overload.load() != 0.0f;
    const int ownTerms = termsInUse (overloadOn);
    // During a tail with overload off this line must feed silence to its nonlinear terms, while
    // the shared buffers may hold real squares. Its piece then cannot be begun from them.
    const bool sameTerms = ownTerms == 1 || (overloadOn && allTerms);
    // A piece may not cross a partition boundary. With a partition of 512 and phase 256, 256
    // samples fit exactly; 300 do not and are left for convolveSlice to split.
    if (sameTerms && sharedInput.phase + n <= sharedInput.partitionSize)
    {
        ConvolutionInput own = sharedInput;
        // Terms this line does not use are hidden from its own convolution only; sharedInput keeps
        // them for the others.
        for (int t = ownTerms; t < numTerms; ++t)
            own.samples[static_cast<size_t> (t)] = nullptr;
        convolution.beginPiece (own, n);
        for (int t = 0; t < ownTerms; ++t)
        {
            sharedInput.spectra[static_cast<size_t> (t)] = convolution.getWindowSpectrum (t);
            sharedInput.windowHistory[static_cast<size_t> (t)] = convolution.getWindowHistory (t);
        }
        ownPieceBegun = true;
    }

    ownInputReady = true;
    ownInputLength = n;
    termsValid = true;
}

void KestrinSimulationHP::runBlock (float* block, int n, const ConvolutionInput* input) noexcept
{
    if (block == nullptr || n <= 0)
        return;

    // The audio thread never waits: if prepare or clearHistory holds the lock, the block is left
    // as it came in.
    const std::unique_lock<std::mutex> buffersLock (bufferMutex, std::try_to_lock);
    if (! buffersLock.owns_lock() || convolution.getPartitionSize() == 0)
        return;

    // The impulse worker holds the kernel lock only while it copies into the idle half;
    // meanwhile this block runs on the active half alone.
    const std::unique_lock<std::mutex> kernelsLock (kernelMutex, std::try_to_lock);
    const bool kernelsLocked = kernelsLock.owns_lock();

    const int longest = getMaxSliceLength();
    if (n <= longest)
    {
        runSlice (block, n, input, kernelsLocked);
        return;
    }

    // Shared terms are not passed on to slices, which compute from their own part of the block.
    // The step is at least 256 once prepared, so the loop always advances.
    for (int start = 0; start < n; start += longest)
        runSlice (block + start, std::min (longest, n - start), nullptr, kernelsLocked);
}

void KestrinSimulationHP::runSlice (float* block, int n, const ConvolutionInput* input, bool kernelsLocked) noexcept
{
    // Read and cleared together, so a begun piece is used by one slice at most.
    const bool begun = ownPieceBegun && input == &sharedInput;
    ownPieceBegun = false;
    // Done before pending is read below, so the swapped half plays directly and this slice does
    // not cross-fade.
    if (kernelsLocked && impulsePending && ! kernelsHeard)
        startWithPendingKernels();

    const bool on = enabled.load(), fade = fadePending.load();
    if (! on && ! fade)
    {
        // The off state outputs the delayed dry signal, the same one a fade-out ends on, so the
        // change from fade to off makes no jump.
        const float* dry = loadDryBlock (block, n);
        std::copy (dry, dry + n, block);
        keepDryHistory (n);
        if (begun)
            convolution.endPiece();
        // A begun piece has just been ended, so it skips 0 samples and the slice is not counted
        // twice.
        convolution.skip (begun ? 0 : n);
        nonlinearTail = 0;
        return;
    }

    kernelsHeard = true;

    const bool overloadOn = overload.load() != 0.0f;
    if (overloadOn)
        nonlinearTail = convolution.getTailLength();
    const int usedTerms = termsInUse (overloadOn);
    const bool pending = kernelsLocked && impulsePending;

    convolveSlice (sliceInput (block, n, input, usedTerms, overloadOn), n, usedTerms, begun, pending);
    // Counted down after the terms were chosen, so the slice in which the tail runs out still
    // convolves all of them. A tail of 1000 with slices of 512 goes to 488, then 0, and the third
    // slice uses one term.
    if (! overloadOn)
        nonlinearTail = std::max (0, nonlinearTail - n);

    // The dry samples are taken before writeOutput overwrites the block. The history moves only
    // afterwards, because dry points at the start of dryLine, where keepDryHistory writes.
    const float* dry = loadDryBlock (block, n);
    writeOutput (block, n, dry, on, fade, pending);
    keepDryHistory (n);
}

ConvolutionInput KestrinSimulationHP::sliceInput (float* block, int n, const ConvolutionInput* input, int usedTerms,
                                                  bool overloadOn) noexcept
{
    ConvolutionInput slice;
    slice.length = n;
    if (input != nullptr)
    {
        slice = *input;
        for (int t = usedTerms; t < numTerms; ++t)
            slice.samples[static_cast<size_t> (t)] = slice.spectra[static_cast<size_t> (t)] = nullptr;
        // Borrowed terms are enough when only the linear one is used, or when overload is on and
        // the lender computed the squares too. Otherwise the nonlinear terms are replaced below.
        if (usedTerms == 1 || (overloadOn && slice.samples[1] != nullptr))
            return slice;
    }
    else
    {
        // The block itself stays unchanged until the output is written.
        if (overloadOn)
            computeTerms (block, n, true);
        slice.samples[0] = overloadOn ? terms[0].data() : block;
        if (usedTerms == 1)
            return slice;
    }

    // Square and cube: this line's own when its overload is on, else silence while the
    // tails of the earlier ones sound out.
    if (overloadOn)
    {
        const float* x = slice.samples[0];
        float* square = terms[1].data();
        float* cube = terms[2].data();
        // The lender supplied only the linear term, so this line derives the powers into its own
        // buffers. With a null input computeTerms has already filled them.
        if (input != nullptr)
            for (int k = 0; k < n; ++k)
            {
                square[k] = x[k] * x[k];
                cube[k] = square[k] * x[k];
            }
    }
    for (int t = 1; t < numTerms; ++t)
    {
        slice.samples[static_cast<size_t> (t)] = overloadOn ? terms[static_cast<size_t> (t)].data() : silence.data();
        // Any borrowed spectrum belongs to the lender's samples, not to the ones just put in, so
        // it must go. The linear term keeps its own.
        slice.spectra[static_cast<size_t> (t)] = nullptr;
    }
    return slice;
}

void KestrinSimulationHP::convolveSlice (const ConvolutionInput& input, int n, int usedTerms, bool begun, bool pending) noexcept
{
    const int partition = convolution.getPartitionSize();
    for (int offset = 0; offset < n;)
    {
        // Each piece ends at the partition boundary at the latest. With a partition of 512, phase
        // 400 and 256 samples, the pieces are 112 and 144 long.
        const int length = std::min (n - offset, partition - convolution.getPhase());
        if (! (begun && offset == 0))
        {
            ConvolutionInput piece = input;
            piece.length = length;
            for (int t = 0; t < numTerms; ++t)
            {
                auto& samples = piece.samples[static_cast<size_t> (t)];
                if (samples != nullptr)
                    samples += offset;
                // A borrowed spectrum describes the whole slice, so it is valid only when the
                // slice is not split.
                if (offset > 0 || length != n)
                    piece.spectra[static_cast<size_t> (t)] = nullptr;
            }
            convolution.beginPiece (piece, length);
        }

        // Both halves must be convolved between beginPiece and endPiece, so that they read the
        // same input window.
        convolution.convolveHalf (activeHalf, usedTerms, wet[static_cast<size_t> (activeHalf)].data() + offset);
        if (pending)
            convolution.convolveHalf (1 - activeHalf, usedTerms, wet[static_cast<size_t> (1 - activeHalf)].data() + offset);
        convolution.endPiece();
        offset += length;
    }
}

void KestrinSimulationHP::startWithPendingKernels() noexcept
{
    // The stream's history is silence after prepare: the new half is used at once.
    activeHalf = 1 - activeHalf;
    impulsePending = false;
    kernelsHeard = true;
}

void KestrinSimulationHP::computeTerms (float* block, int n, bool allTerms) noexcept
{
    float* x = terms[0].data();
    if (! allTerms)
    {
        std::copy (block, block + n, x);
        return;
    }

    float* square = terms[1].data();
    float* cube = terms[2].data();
    for (int k = 0; k < n; ++k)
    {
        // Changes the caller's block as well as the term, so the dry path loaded later sees the
        // flushed sample too.
        flushTiny (block[k]);
        x[k] = block[k];
        square[k] = x[k] * x[k];
        cube[k] = square[k] * x[k];
    }
}

const float* KestrinSimulationHP::loadDryBlock (const float* block, int n) noexcept
{
    // dryLine holds the last dryDelay input samples followed by this block.
    if (dryDelay > 0)
        std::copy (block, block + n, dryLine.data() + dryDelay);
    return dryLine.data();
}

void KestrinSimulationHP::keepDryHistory (int n) noexcept
{
    // For n = 64 and a delay of 22, samples 64 to 85 move to the front. When n is shorter than the
    // delay the ranges overlap, which is why this is a memmove.
    if (dryDelay > 0)
        std::memmove (dryLine.data(), dryLine.data() + n, static_cast<size_t> (dryDelay) * sizeof (float));
}

void KestrinSimulationHP::writeOutput (float* block, int n, const float* dry, bool on, bool fade, bool pending) noexcept
{
    const float wetShare = dryWet.load(), dryShare = 1.0f - wetShare;
    const float* out = wet[static_cast<size_t> (activeHalf)].data();
    // Runs from 0 to (n - 1) / n: for four samples 0, 0.25, 0.5 and 0.75, with the next block
    // carrying on at full level.
    const auto ramp = [n] (int k) { return static_cast<float> (k) / static_cast<float> (n); };

    // The switch fade comes first. Pending kernels stay pending and cross-fade in a later slice,
    // so the two ramps do not overlap.
    if (fade)
    {
        for (int k = 0; k < n; ++k)
        {
            const float mixed = out[k] * wetShare + dry[k] * dryShare;
            const float t = on ? ramp (k) : 1.0f - ramp (k);
            block[k] = mixed * t + dry[k] * (1.0f - t);
        }
        fadePending = false;
        if (! on)
        {
            // Old input must not ring out when the stage is switched on again.
            convolution.clearHistory();
            nonlinearTail = 0;
        }
        return;
    }

    if (pending)
    {
        // Both halves read the same input history, so the new kernels cross-fade in at once.
        const float* next = wet[static_cast<size_t> (1 - activeHalf)].data();
        for (int k = 0; k < n; ++k)
        {
            const float t = ramp (k);
            block[k] = ((1.0f - t) * out[k] + t * next[k]) * wetShare + dry[k] * dryShare;
        }
        // Reached only with the kernel lock held, since pending requires it, so the worker cannot
        // be writing the half that now becomes active.
        impulsePending = false;
        activeHalf = 1 - activeHalf;
        return;
    }

    for (int k = 0; k < n; ++k)
        block[k] = out[k] * wetShare + dry[k] * dryShare;
}
