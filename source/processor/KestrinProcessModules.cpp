/*
 * Builds, prepares, updates and retires the chain of sound modules that each line owns, and runs a
 * line's power amp and cabinet. createInstanceModules has to come before prepareInstanceModules,
 * which uses the modules without testing them. Later changes reach a module through
 * handInstanceParameterToModules. Even lines and odd lines each have one source line whose input
 * spectra the others may reuse; mSpectraShared remembers between blocks which lines do so. Lines
 * that are given up move to mReleasedModules, and deleteReleasedModules destroys them afterwards.
 */
#include "processor/KestrinProcess.h"

#include "dsp/CompressorModule.h"
#include "dsp/EqualizerModule.h"
#include "dsp/ExciterModule.h"
#include "dsp/KestrinSimulationHP.h"
#include "dsp/PowerAmpModule.h"
#include "dsp/ReverbModule.h"
#include "foundation/ParameterDisplay.h"
#include "processor/ResamplingStage.h"

#include <cmath>

// The special members are defined here because std::unique_ptr needs the complete module types to
// destroy them, and the includes above supply these.
KestrinProcess::LineModules::LineModules() = default;
KestrinProcess::LineModules::~LineModules() = default;
KestrinProcess::LineModules::LineModules (LineModules&&) noexcept = default;
KestrinProcess::LineModules& KestrinProcess::LineModules::operator= (LineModules&&) noexcept = default;

// The simulation stands for the whole set, since createInstanceModules fills all the slots
// together.
bool KestrinProcess::LineModules::exists() const noexcept
{
    return simulation != nullptr;
}

// Can be called again for a line that already has modules: only empty slots are filled, and
// existing modules keep their state.
void KestrinProcess::createInstanceModules (int line)
{
    auto& modules = mModules[(size_t) line];
    const auto parameters = getInstanceParameters (line);

    if (modules.powerAmp == nullptr)
        modules.powerAmp = std::make_unique<PowerAmpModule> (*this, parameters);

    if (modules.simulation == nullptr)
        modules.simulation = createSimulation (line);

    if (modules.equalizer == nullptr)
        modules.equalizer = std::make_unique<EqualizerModule> (*this, parameters);

    if (modules.exciter == nullptr)
        modules.exciter = std::make_unique<ExciterModule> (*this);

    if (modules.compressor == nullptr)
        modules.compressor = std::make_unique<CompressorModule> (*this, parameters);

    if (modules.reverb == nullptr)
        modules.reverb = std::make_unique<ReverbModule> (*this, parameters);
}

// Most of the chain runs at the internal rate, so the power amp and equalizer get that rate
// together with the largest block that resampling can produce from a host block.
void KestrinProcess::prepareInstanceModules (int line)
{
    auto& modules = mModules[(size_t) line];
    const double rate = ResamplingStage::internalRateFor (mPreparedSampleRate);
    const int maxBlock = mResampling.getMaxInternalBlock (mPreparedBlockSize);

    modules.powerAmp->prepare (rate, maxBlock);
    // Unlike its neighbours, the simulation takes the host's block size and sample rate, not the
    // internal ones.
    modules.simulation->setSampleRateAndBlockSize (mPreparedBlockSize, mPreparedSampleRate);
    modules.simulation->updateAllParameters();
    modules.equalizer->prepare (rate, maxBlock);
    modules.exciter->prepare (rate);
    modules.compressor->prepare (rate);
    modules.reverb->prepare (rate);

    updateChainModules (line);
}

void KestrinProcess::updateChainModules (int line)
{
    auto& modules = mModules[(size_t) line];

    modules.powerAmp->updateAllParameters();
    modules.equalizer->updateAllParameters();
    // The exciter was built without a parameter block, so its values must be passed in; the other
    // modules here are only told to update.
    modules.exciter->setParameter (rowExcOnOff, hostRow (line, rowExcOnOff));
    modules.exciter->setParameter (27, hostRow (line, 27));
    modules.exciter->setParameter (28, hostRow (line, 28));
    modules.compressor->updateAllParameters();
    modules.reverb->updateAllParameters();
}

void KestrinProcess::handAllRowsToModules()
{
    // Before the first prepare there is nothing to do: prepareToPlay hands every row on.
    if (! mEnginePrepared)
        return;

    // Row 10 is not handed again: the cabinet arrives through its restored reference.
    for (int line = 0; line < getNumInstances(); ++line)
    {
        if (! mModules[(size_t) line].exists())
            continue;

        // The cabinet rows go through handSimulationRow before the callback lock is taken, the
        // same path that applyInstanceParameter uses for them.
        for (int row = rowMikingCabinet + 1; row < rowMikingDryWet; ++row)
            handSimulationRow (line, row);

        // The lock is taken anew for each line, so audio blocks can run between two lines instead
        // of waiting for all of them.
        const juce::ScopedLock lock (getCallbackLock());
        auto& simulation = *mModules[(size_t) line].simulation;
        simulation.parameterChanged (rowMikingOnOff);
        simulation.parameterChanged (rowMikingDryWet);
        updateChainModules (line);
    }

    updateSharedInputLines();
}

void KestrinProcess::resetModuleStates()
{
    for (int line = 0; line < getNumInstances(); ++line)
    {
        auto& modules = mModules[(size_t) line];

        if (! modules.exists())
            continue;

        modules.powerAmp->reset();
        modules.simulation->clearHistory();
        modules.equalizer->reset();
        modules.exciter->reset();
        modules.compressor->reset();
        modules.reverb->reset();
    }

    // Resampling and bypass delays belong to no single line, so they are cleared even when no line
    // has modules.
    mResampling.reset();

    for (auto& delay : mBypassDelay)
        delay.clear();
}

bool KestrinProcess::anyImpulsePending() const
{
    for (int line = 0; line < getNumInstances(); ++line)
        if (const auto& simulation = mModules[(size_t) line].simulation; simulation != nullptr && simulation->isImpulseComputing())
            return true;

    return false;
}

// The caller must be the audio thread or hold the callback lock, as applyInstanceParameter
// ensures. The new value has to be stored beforehand, because most modules are told only the row
// number. A line without modules ignores the call.
void KestrinProcess::handInstanceParameterToModules (int line, int row, float value)
{
    auto& modules = mModules[(size_t) line];

    if (! modules.exists())
        return;

    if (row >= rowPwAmpOnOff && row <= rowPwAmpCharacter)
    {
        // The on/off rows for power amp and miking also affect which line can serve as source, so
        // the shared lines are refreshed before the module hears of the change.
        if (row == rowPwAmpOnOff)
            updateSharedInputLines();
        modules.powerAmp->setParameter (row);
    }
    else if (row == rowMikingOnOff || row == rowMikingDryWet)
    {
        if (row == rowMikingOnOff)
            updateSharedInputLines();
        modules.simulation->parameterChanged (row);
    }
    else if (row == rowEqOnOff || (row >= 20 && row <= 25) || (row >= rowEqFreq0 && row <= rowEqHighType))
        modules.equalizer->setParameter (row);
    else if (row == rowEqMode)
    {
        modules.equalizer->setParameter (row);
        // The write-back calls applyParameter, which leads into this method again with other
        // equalizer rows. None of them is the mode row, so the recursion ends there; the callback
        // lock may be taken again because juce::CriticalSection is re-entrant.
        writeBackEqualizerMode (line);
    }
    else if (row >= rowExcOnOff && row <= 28)
        modules.exciter->setParameter (row, value);
    else if (row >= rowCompOnOff && row <= rowCompMakeUp)
        modules.compressor->setParameter (row);
    else if (row >= rowRevOnOff && row <= 40)
    {
        modules.reverb->setParameter (row);
        if (row == rowRevRoom)
            applyRoomPresets (line, value);
    }
    else if (row == rowChannelOnOff)
        updateSharedInputLines();
}

// After a change of mode the equalizer holds other settings than the rows show. This reads its
// frequencies and Q values, turns them into table steps and applies them as ordinary parameters,
// so that the host values follow.
void KestrinProcess::writeBackEqualizerMode (int line)
{
    const auto& equalizer = *mModules[(size_t) line].equalizer;
    const int base = numLineRows * line;

    for (int band = 0; band < 6; ++band)
    {
        // The last band's row counts in thousands, so 8000 is looked up as 8. A step is stored as
        // a fraction of 127: step 64 becomes about 0.504.
        const auto frequency = equalizer.getFrequency (band) / (band == 5 ? 1000.0f : 1.0f);
        const auto step = getParameterStepForValue (rowEqFreq0 + band, frequency);
        applyParameter (base + rowEqFreq0 + band, (float) step / 127.0f);
        applyParameter (base + rowEqBandOn0 + band, hostRow (line, rowEqBandOn0 + band));
    }

    applyParameter (base + rowEqLowType, hostRow (line, rowEqLowType));

    // The Q rows hold steps of the 1/Q table, so the audible Q survives the change of mode.
    for (int band = 1; band <= 4; ++band)
    {
        const auto step = getParameterStepForValue (rowEqLowType + band, equalizer.getQDisplayValue (band));
        applyParameter (base + rowEqLowType + band, (float) step / 127.0f);
    }

    applyParameter (base + rowEqHighType, hostRow (line, rowEqHighType));
}

//==============================================================================
void KestrinProcess::updateGainReduction (int line)
{
    auto& modules = mModules[(size_t) line];
    // Keeps the lowest reading for the line on display: starting from 0, readings of -3, -6 and -2
    // leave -6.
    if (editorIsOpen() && line == mCurrentInstance)
        mGainReduction.store (juce::jmin (mGainReduction.load(), modules.compressor->getGainReduction()));
}

const KestrinSimulationHP* KestrinProcess::sharedInputSource (int line) const
{
    const int sourceLine = mSharedInputLine[(size_t) (line % 2)];
    return sourceLine < getNumInstances() ? mModules[(size_t) sourceLine].simulation.get() : nullptr;
}

// With miking on and no fade pending, the line's output comes from the source's spectra, so its
// own power amp need not run.
bool KestrinProcess::skipsPowerAmpForSharedSpectra (int line) const
{
    return hostRow (line, rowMikingOnOff) > 0.5f && ! mModules[(size_t) line].simulation->isFadePending();
}

bool KestrinProcess::powerAmpProcessesBlock (int line) const
{
    // Decided before the lines' cabinets run; runCabinet makes up for a late change of the source's terms.
    const int sourceLine = mSharedInputLine[(size_t) (line % 2)];
    const auto* source = sharedInputSource (line);

    // mSpectraShared still holds the outcome of the line's last runCabinet. A line that has not
    // shared yet therefore runs its power amp, which its first sharing block needs.
    if ((hostRow (line, rowPwAmpOnOff) > 0.5f && ! mPowerAmpLinked) || line == sourceLine || source == nullptr
        || ! source->areTermsValid() || ! mSpectraShared[(size_t) line])
        return true;

    return ! skipsPowerAmpForSharedSpectra (line);
}

// Processes one block of a line in place, by one of four ways chosen from the power amp's state
// and the source's terms. powerAmpDone tells that the caller has run the amp already, so that it
// is not applied twice. With a missing cabinet the convolution is left out and the samples stay as
// the amp left them.
void KestrinProcess::runCabinet (float* samples, int n, int line, bool powerAmpDone)
{
    auto& modules = mModules[(size_t) line];
    auto& simulation = *modules.simulation;
    const bool missing = mCabinetMissing[(size_t) line].load();
    const bool powerAmpOn = hostRow (line, rowPwAmpOnOff) > 0.5f;
    const int sourceLine = mSharedInputLine[(size_t) (line % 2)];
    const auto* source = sharedInputSource (line);
    auto& shared = mSpectraShared[(size_t) line];

    auto runPowerAmp = [&]
    {
        if (! powerAmpDone)
            modules.powerAmp->process (samples, n);
    };

    auto convolveOwn = [&]
    {
        runPowerAmp();
        if (! missing)
        {
            simulation.computeInputTerms (samples, n);
            simulation.convolve (samples, n, nullptr);
        }
    };

    if (powerAmpOn && ! mPowerAmpLinked)
    {
        // A power amp of its own gives the line a different cabinet input from the source's, so
        // nothing can be shared.
        shared = false;
        runPowerAmp();
        if (! missing)
            simulation.process (samples, n);
    }
    else if (line == sourceLine || source == nullptr || ! source->areTermsValid())
    {
        // The source itself comes this way, and the terms it computes here are those that sharing
        // lines read.
        shared = false;
        convolveOwn();
    }
    else if (! shared)
    {
        // The first block with a usable source still convolves the line's own input and only sets
        // the flag; the source's spectra are used from the next block on.
        shared = true;
        convolveOwn();
    }
    else
    {
        if (! skipsPowerAmpForSharedSpectra (line))
            runPowerAmp();
        if (! missing)
            simulation.convolve (samples, n, source->getSharedInput());
    }
}

//==============================================================================
void KestrinProcess::releaseGivenUpSlots()
{
    // Going from four lines to two releases slots 3 and 2. A reverb gives back its lane while it
    // is still reachable in mModules.
    for (int line = mProcessedInstances - 1; line >= getNumInstances(); --line)
    {
        if (const auto& reverb = mModules[(size_t) line].reverb)
            mReverbLanes.release (*reverb);
        // Swapping only moves pointers, so no module is destroyed at this point.
        std::swap (mModules[(size_t) line], mReleasedModules[(size_t) line]);
    }

    // This release store pairs with the acquire exchange in deleteReleasedModules, which thus sees
    // the swapped slots once it sees the flag.
    if (mProcessedInstances > getNumInstances())
        mReleasedPending.store (true, std::memory_order_release);

    mProcessedInstances = getNumInstances();
}

void KestrinProcess::deleteReleasedModules()
{
    if (! mReleasedPending.exchange (false, std::memory_order_acquire))
        return;

    // Only the hand-over is locked: the modules (and their impulse threads) end after the lock is given back.
    std::array<LineModules, maxInstances> released;
    {
        const juce::ScopedLock lock (getCallbackLock());
        std::swap (released, mReleasedModules);
    }
}

//==============================================================================
int KestrinProcess::getHostSampleRate() const
{
    return juce::jmax (0, mPreparedSampleRate.load());
}

int KestrinProcess::getHostBlockSize() const
{
    return juce::jmax (0, mPreparedBlockSize);
}

void KestrinProcess::setCabinetMissing (int line, bool missing)
{
    // The limit is maxInstances and not the current line count, so a flag can be set for a line
    // that is not in use.
    if (juce::isPositiveAndBelow (line, maxInstances))
        mCabinetMissing[(size_t) line].store (missing);
}

void KestrinProcess::postImpulseUpdated (int line)
{
    // The notice runs later on the message thread. The weak reference turns null if the processor
    // is deleted first, and the notice is then dropped.
    juce::MessageManager::callAsync ([processor = juce::WeakReference<KestrinProcess> (this), line]
    {
        if (processor != nullptr)
            processor->notifyImpulseUpdated (line);
    });
}

bool KestrinProcess::isOverloadUsedByAnyLine() const
{
    for (int line = 0; line < getNumInstances(); ++line)
    {
        const auto overload = hostRow (line, 16);
        // A NaN counts as used.
        if (overload != 0.0f || std::isnan (overload))
            return true;
    }

    return false;
}
