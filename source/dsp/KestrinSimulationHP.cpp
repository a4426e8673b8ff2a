#include "dsp/KestrinSimulationHP.h"

#include "dsp/BinProducts.h"
#include "foundation/RowMapping.h"
#include "foundation/TraceLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int longestInternalBlock = 32768;
constexpr int longestDryDelay = 22;

/** O[0 .. n-1] becomes this block's output and O[n .. n + 1790] its tail, from the
    inverse transform T and the tail the previous block of m samples left at O[m ..]. */
void overlapAdd (float* timeBuffer, float* overlap, int n, int m) noexcept
{
    constexpr int taps = KestrinSimulationHP::impulseLength;
    for (int k = 0; k < taps; ++k)
    {
        flushDenormal (timeBuffer[k]);
        overlap[k] = timeBuffer[k] + overlap[m + k];
    }
    for (int k = taps; k < n + taps; ++k)
    {
        flushDenormal (timeBuffer[k]);
        overlap[k] = timeBuffer[k];
    }
}

bool isSupportedRate (int rate) noexcept
{
    return rate == 44100 || rate == 48000 || rate == 88200 || rate == 96000 || rate == 176400 || rate == 192000;
}
} // namespace

KestrinSimulationHP::KernelRecord::KernelRecord (int size) : fftSize (size)
{
    for (auto& buffer : buffers)
        buffer.allocate (size);
}

KestrinSimulationHP::KestrinSimulationHP (SimulationHost& owner, ParameterBlock lineParams, int line)
    : host (owner), params (lineParams), lineIndex (line)
{
}

KestrinSimulationHP::~KestrinSimulationHP()
{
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
    int size = KernelPartitionSet::smallestFftSize;
    while (size <= std::max (n, 0) + impulseLength - 1)
        size *= 2;
    return size;
}

int KestrinSimulationHP::sizeIndexForFftSize (int fftSize) noexcept
{
    int index = 0;
    for (int size = KernelPartitionSet::smallestFftSize; size < fftSize; size *= 2)
        ++index;
    return index;
}

int KestrinSimulationHP::internalBlockSize (int hostBlockSize, int hostRate) noexcept
{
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
    hostSampleRate = sampleRate > 0.0 ? juce::roundToInt (sampleRate) : 0;
}

int KestrinSimulationHP::getMaxSliceLength() const noexcept
{
    return std::max (partitionSize.load() - impulseLength, 0);
}

void KestrinSimulationHP::prepare()
{
    {
        std::scoped_lock locks (bufferMutex, kernelMutex);
        computePartitionSize();
        rebuildKernelStore();
    }

    if (impulseSource == nullptr)
        return;

    impulseSource->setPartitionSize (partitionSize.load());
    const std::lock_guard<std::mutex> lock (settingsMutex);
    copySettingsToSource();
    sendRequest();
}

void KestrinSimulationHP::computePartitionSize()
{
    int block = internalBlockSize (hostBlockSize.load(), hostSampleRate.load());
    if (block > longestInternalBlock)
    {
        traceLog ("KestrinSimulationHP: block of %d internal samples runs in slices of %d", block, longestInternalBlock);
        block = longestInternalBlock;
    }

    const int size = fftSizeForBlock (block);
    partitionSize = size;
    fftSet.rebuild (size);
    for (auto* group : { &terms, &termSpectra })
        for (auto& buffer : *group)
            buffer.allocate (size);
    for (auto* group : { &accumulators, &timeBuffers, &overlaps })
        for (auto& buffer : *group)
            buffer.allocate (size);
    for (size_t t = 0; t < termSpectraPointers.size(); ++t)
        termSpectraPointers[t] = termSpectra[t].data();

    dryLine.assign (static_cast<size_t> (size + longestDryDelay), 0.0f);
    dryDelay = dryDelayForRate (hostSampleRate.load());
    termLengths.fill (0);
    previousBlockLength = 0;
    ownSpectraReady = false;
    termsValid = false;
}

void KestrinSimulationHP::rebuildKernelStore()
{
    kernelSets.clear();
    kernelSets.reserve (static_cast<size_t> (fftSet.size()));
    for (int index = 0; index < fftSet.size(); ++index)
        kernelSets.emplace_back (fftSet[index].fftSize);

    impulsePending = false;
    swapCountdown = -1;
    activeHalf = 0;
}

// Impulse requests and the cabinet -------------------------------------------------------

bool KestrinSimulationHP::isPrepared() const noexcept
{
    return impulseSource != nullptr && host.getHostBlockSize() > 0 && partitionSize.load() > 0;
}

bool KestrinSimulationHP::settingsDifferFromSent() const
{
    return sentSettings.cabinet.name != cabinet.name || sentSettings.microphone != microphone.load()
        || sentSettings.front != front.load() || sentSettings.distance != distance.load()
        || sentSettings.center != center.load() || sentSettings.tolvane != tolvane.load()
        || sentSettings.overload != overload.load();
}

void KestrinSimulationHP::copySettingsToSource()
{
    const bool nameChanged = sentSettings.cabinet.name != cabinet.name;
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
    impulseSource->requestImpulse (sentSettings);
}

void KestrinSimulationHP::requestImpulseUpdate()
{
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
    sentSettings.cabinet = cabinet;
    sentSettings.reloadData = true;
    sentSettings.forceReload = true;
    sendRequest();
}

bool KestrinSimulationHP::chooseCabinet (int number, CabInfo& chosen) const
{
    const int libraryCount = host.getLibraryCabinetCount();
    if (number < libraryCount)
        return host.getLibraryCabinet (number, chosen);
    return host.getLineImpulse (lineIndex, number - libraryCount, chosen);
}

bool KestrinSimulationHP::selectCabinet()
{
    if (! params.isValid() || ! host.isCabinetLibraryReady())
        return false;

    const float value = params[rowCabinet];
    const int count = host.getLibraryCabinetCount() + host.getLineImpulseCount (lineIndex);
    const int number = std::min (cabinetNumberForValue (value), count);

    CabInfo chosen;
    if (! chooseCabinet (number, chosen))
    {
        host.setCabinetMissing (lineIndex, true);
        host.cabinetNotFound (lineIndex);
        return false;
    }

    {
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

    if (storeRow (row) && row != rowOnOff && row != rowDryWet)
        requestImpulseUpdate();
}

void KestrinSimulationHP::updateAllParameters()
{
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
        case rowFrontBack:  front = ! (value > 0.5f); break;
        case rowTolvane:    tolvane = value; break;
        case rowOverload:   overload = value; break;
        default:            dryWet = value; break;
    }
    return true;
}

void KestrinSimulationHP::storeEnabled (bool on)
{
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
    for (const auto& spectra : message.kernelSpectra)
    {
        if (spectra.empty())
            continue;
        if (spectra.size() != kernelSets.size())
            return false;
        for (size_t j = 0; j < spectra.size(); ++j)
            if (static_cast<int> (spectra[j].size()) != kernelSets[j].fftSize)
                return false;
    }
    return true;
}

void KestrinSimulationHP::installKernels (const ImpulseReadyMessage& message) noexcept
{
    const int idle = 1 - activeHalf;
    for (size_t j = 0; j < kernelSets.size(); ++j)
    {
        auto& record = kernelSets[j];
        for (int t = 0; t < numTerms; ++t)
        {
            const auto& spectra = message.kernelSpectra[static_cast<size_t> (t)];
            float* kernel = record.kernel (idle, t);
            if (spectra.empty())
                std::fill (kernel, kernel + record.fftSize, 0.0f);
            else
                std::copy (spectra[j].begin(), spectra[j].end(), kernel);
        }
    }

    // The idle half restarts its warm-up from silence, so no stale tail reaches the output.
    overlaps[static_cast<size_t> (idle)].clear();
    swapCountdown = -1;
    impulsePending = true;
}

void KestrinSimulationHP::handleMessage (const juce::Message& message)
{
    const auto* ready = dynamic_cast<const ImpulseReadyMessage*> (&message);
    if (ready == nullptr)
        return;

    const std::lock_guard<std::mutex> lock (kernelMutex);
    if (ready->partitionSize == 0 || ready->partitionSize != partitionSize.load())
        return;

    if (! messageFitsKernelStore (*ready))
    {
        traceLog ("KestrinSimulationHP: line %d ignored an impulse whose spectra do not fit its kernel store", lineIndex);
        return;
    }

    host.setCabinetMissing (lineIndex, ready->cabinetMissing);
    {
        const std::lock_guard<std::mutex> displayLock (displayMutex);
        displayImpulse = ready->displayImpulse;
    }
    installKernels (*ready);
    host.postImpulseUpdated (lineIndex);
}

void KestrinSimulationHP::clearOverlaps()
{
    std::scoped_lock locks (bufferMutex, kernelMutex);
    for (auto& overlap : overlaps)
        overlap.clear();
}

// Audio thread -----------------------------------------------------------------------------

void KestrinSimulationHP::process (float* block, int n, int /*fftSize*/, int sizeIndex) noexcept
{
    ownSpectraReady = false;
    runBlock (block, n, sizeIndex, nullptr);
}

void KestrinSimulationHP::convolve (float* block, int n, int /*fftSize*/, int sizeIndex, const float* const* spectra) noexcept
{
    const bool ownReady = ownSpectraReady && ownSpectraLength == n;
    ownSpectraReady = false;
    runBlock (block, n, sizeIndex, spectra != nullptr ? spectra : (ownReady ? getTermSpectra() : nullptr));
}

void KestrinSimulationHP::computeInputTerms (float* block, int n, int sizeIndex) noexcept
{
    ownSpectraReady = false;
    termsValid = false;
    if (block == nullptr || n <= 0)
        return;

    const std::unique_lock<std::mutex> buffersLock (bufferMutex, std::try_to_lock);
    if (! buffersLock.owns_lock() || kernelSets.empty() || n > getMaxSliceLength())
        return;
    if (! enabled.load() && ! fadePending.load())
        return;

    computeTerms (block, n, chooseSizeIndex (n, sizeIndex), host.isOverloadUsedByAnyLine());
    ownSpectraReady = true;
    ownSpectraLength = n;
    termsValid = true;
}

int KestrinSimulationHP::chooseSizeIndex (int n, int sizeIndex) const noexcept
{
    const bool usable = sizeIndex >= 0 && sizeIndex < static_cast<int> (kernelSets.size())
                     && kernelSets[static_cast<size_t> (sizeIndex)].fftSize > n + impulseLength - 1;
    return usable ? sizeIndex : sizeIndexForFftSize (fftSizeForBlock (n));
}

void KestrinSimulationHP::runBlock (float* block, int n, int sizeIndex, const float* const* spectra) noexcept
{
    if (block == nullptr || n <= 0)
        return;

    const std::unique_lock<std::mutex> buffersLock (bufferMutex, std::try_to_lock);
    if (! buffersLock.owns_lock() || kernelSets.empty())
        return;

    // The impulse worker holds the kernel lock only while it fills the idle half; meanwhile
    // this block runs on the active half alone.
    const std::unique_lock<std::mutex> kernelsLock (kernelMutex, std::try_to_lock);
    const bool kernelsLocked = kernelsLock.owns_lock();

    const int longest = getMaxSliceLength();
    if (n <= longest)
    {
        runSlice (block, n, chooseSizeIndex (n, sizeIndex), spectra, kernelsLocked);
        return;
    }

    for (int start = 0; start < n; start += longest)
    {
        const int length = std::min (longest, n - start);
        runSlice (block + start, length, chooseSizeIndex (length, -1), nullptr, kernelsLocked);
    }
}

void KestrinSimulationHP::runSlice (float* block, int n, int sizeIndex, const float* const* spectra, bool kernelsLocked) noexcept
{
    const bool on = enabled.load(), fade = fadePending.load();
    if (! on && ! fade)
    {
        const float* dry = loadDryBlock (block, n);
        std::copy (dry, dry + n, block);
        keepDryHistory (n);
        previousBlockLength = n;
        return;
    }

    const bool allTerms = overload.load() != 0.0f;
    const float* const* inputSpectra = spectra != nullptr ? spectra : computeTerms (block, n, sizeIndex, allTerms);
    const bool pending = kernelsLocked && impulsePending;

    convolveHalf (activeHalf, sizeIndex, inputSpectra, n, allTerms);
    if (pending)
    {
        convolveHalf (1 - activeHalf, sizeIndex, inputSpectra, n, allTerms);
        if (swapCountdown < 0)
        {
            const int fftSize = kernelSets[static_cast<size_t> (sizeIndex)].fftSize;
            swapCountdown = std::max (1, (fftSize + n - 1) / n);
        }
    }

    const float* dry = loadDryBlock (block, n);
    previousBlockLength = n;
    writeOutput (block, n, dry, on, fade, pending, kernelsLocked);
    keepDryHistory (n);
}

const float* const* KestrinSimulationHP::computeTerms (float* block, int n, int sizeIndex, bool allTerms) noexcept
{
    auto& fft = fftSet[sizeIndex].fft;
    float* x = terms[0].data();
    if (! allTerms)
    {
        std::copy (block, block + n, x);
        clearTermTail (0, n);
        fft.forward (x, termSpectra[0].data());
        return getTermSpectra();
    }

    float* square = terms[1].data();
    float* cube = terms[2].data();
    for (int k = 0; k < n; ++k)
    {
        flushTiny (block[k]);
        x[k] = block[k];
        square[k] = x[k] * x[k];
        cube[k] = square[k] * x[k];
    }
    for (int t = 0; t < numTerms; ++t)
    {
        clearTermTail (t, n);
        fft.forward (terms[static_cast<size_t> (t)].data(), termSpectra[static_cast<size_t> (t)].data());
    }
    return getTermSpectra();
}

void KestrinSimulationHP::clearTermTail (int term, int n) noexcept
{
    auto& length = termLengths[static_cast<size_t> (term)];
    if (length > n)
    {
        float* buffer = terms[static_cast<size_t> (term)].data();
        std::fill (buffer + n, buffer + length, 0.0f);
    }
    length = n;
}

void KestrinSimulationHP::convolveHalf (int half, int sizeIndex, const float* const* spectra, int n, bool allTerms) noexcept
{
    auto& record = kernelSets[static_cast<size_t> (sizeIndex)];
    const auto h = static_cast<size_t> (half);
    float* accumulator = accumulators[h].data();

    spectrumMultiply (record.kernel (half, 0), spectra[0], accumulator, record.fftSize);
    if (allTerms)
        for (int t = 1; t < numTerms; ++t)
            spectrumMultiplyAdd (record.kernel (half, t), spectra[t], accumulator, record.fftSize);

    float* timeBuffer = timeBuffers[h].data();
    fftSet[sizeIndex].fft.inverse (accumulator, timeBuffer);
    overlapAdd (timeBuffer, overlaps[h].data(), n, previousBlockLength);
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
    if (dryDelay > 0)
        std::memmove (dryLine.data(), dryLine.data() + n, static_cast<size_t> (dryDelay) * sizeof (float));
}

void KestrinSimulationHP::writeOutput (float* block, int n, const float* dry, bool on, bool fade, bool pending,
                                       bool kernelsLocked) noexcept
{
    const float wet = dryWet.load(), dryShare = 1.0f - wet;
    const float* out = overlaps[static_cast<size_t> (activeHalf)].data();
    const auto ramp = [n] (int k) { return static_cast<float> (k) / static_cast<float> (n); };

    if (fade)
    {
        for (int k = 0; k < n; ++k)
        {
            const float mixed = out[k] * wet + dry[k] * dryShare;
            const float t = on ? ramp (k) : 1.0f - ramp (k);
            block[k] = mixed * t + dry[k] * (1.0f - t);
        }
        fadePending = false;
        if (! on)
            clearOverlapsAfterFadeOut (kernelsLocked);
        return;
    }

    if (pending && swapCountdown == 0)
    {
        const float* next = overlaps[static_cast<size_t> (1 - activeHalf)].data();
        for (int k = 0; k < n; ++k)
        {
            const float t = ramp (k);
            block[k] = ((1.0f - t) * out[k] + t * next[k]) * wet + dry[k] * dryShare;
        }
        impulsePending = false;
        swapCountdown = -1;
        activeHalf = 1 - activeHalf;
        return;
    }

    for (int k = 0; k < n; ++k)
        block[k] = out[k] * wet + dry[k] * dryShare;
    if (pending && swapCountdown >= 1)
        --swapCountdown;
}

void KestrinSimulationHP::clearOverlapsAfterFadeOut (bool kernelsLocked) noexcept
{
    overlaps[static_cast<size_t> (activeHalf)].clear();
    if (! kernelsLocked)
        return;

    overlaps[static_cast<size_t> (1 - activeHalf)].clear();
    swapCountdown = -1;
}

bool KestrinSimulationHP::hasImpulsePending() const
{
    const std::lock_guard<std::mutex> lock (kernelMutex);
    return impulsePending;
}
