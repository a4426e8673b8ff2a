/*
 * Mixes parallel effect lines into the output block. For each block, renderInstances copies the
 * input into one buffer per started line, sends those buffers through the modules stage by stage
 * and sums the results into mMixBuffer, which then replaces up to two output channels. The switch
 * states and gains remembered from the previous block let mixLine fade or ramp where something
 * changed. prepareEngine has to come first: it sizes the buffers and sets that remembered state,
 * and until then renderInstances leaves the block as it is.
 */
#include "processor/KestrinProcess.h"

#include "processor/ResamplingStage.h"

#include "foundation/ParameterDisplay.h"

#include <cmath>

namespace
{
// The host value is scaled to 127 steps and truncated, so 0.5 gives 63.5 and reads entry 63; the
// limit keeps values outside 0 to 1 within the table. The entry is a level in decibels, so 0
// becomes a factor of 1 and -20 a factor of 0.1.
float channelVolumeGain (float value)
{
    const auto* levels = getParameterValueTable (rowChannelVol);
    const auto index = juce::jlimit (0, parameterValueTableSize - 1, (int) (value * 127.0f));
    return (float) std::pow (10.0, levels[index] / 20.0);
}

struct PanGains
{
    float left, right;
};

PanGains panGains (float value)
{
    const double p = value;
    return { (float) std::sin ((1.0 - p) * juce::MathConstants<double>::halfPi),
             (float) std::sin (p * juce::MathConstants<double>::halfPi) };
}

void applyRamp (float* samples, int n, float from, float to)
{
    if (from == to)
    {
        juce::FloatVectorOperations::multiply (samples, from, n);
        return;
    }

    // The ramp stops one step short of the target: from 0 to 1 over 4 samples the factors are 0,
    // 0.25, 0.5 and 0.75. The next block starts at the target itself, so the slope continues
    // without a repeated value.
    const auto step = (to - from) / (float) n;
    for (int k = 0; k < n; ++k)
        samples[k] *= from + step * (float) k;
}
}

void KestrinProcess::prepareEngine (int maxInternalBlock)
{
    // mixLine writes to channels 0 and 1 when the block is stereo, so there are at least two
    // channels whatever the output layout. The block length given here is the upper limit for n in
    // renderInstances.
    const int channels = juce::jmax (2, getTotalNumOutputChannels());
    mMixBuffer.setSize (channels, maxInternalBlock);
    mChainBuffer.setSize (channels, maxInternalBlock);
    mLineBuffers.setSize (maxInstances, maxInternalBlock);
    mRampTable.assign ((size_t) maxInternalBlock, 0.0f);
    // The table has just been zeroed, so the stored length must no longer match any block;
    // otherwise updateRampTable would return early and leave the zeros in place.
    mRampLength = 0;
    mReverbLanes.prepare (ResamplingStage::internalRateFor (mPreparedSampleRate), maxInstances);
    mEnginePrepared = true;
    settleLineMix();
}

void KestrinProcess::settleLineMix()
{
    // The stream starts afresh after prepare: there is no earlier block to fade or ramp from.
    const bool anySolo = anySoloActive();

    for (int line = 0; line < maxInstances; ++line)
    {
        const auto index = (size_t) line;
        const auto volume = channelVolumeGain (hostRow (line, rowChannelVol));
        const auto pan = panGains (hostRow (line, rowChannelPan));

        mInstanceOn[index] = line < getNumInstances() && hostRow (line, rowChannelOnOff) >= 0.5f;
        mInstanceAudible[index] = anySolo ? hostRow (line, rowChannelSolo) != 0.0f : hostRow (line, rowChannelMute) == 0.0f;
        // These are the same products that lineMixGains forms, so in stereo a line whose rows have
        // not moved compares equal in mixLine and needs no ramp in its first block.
        mPreviousLeftGain[index] = volume * pan.left;
        mPreviousRightGain[index] = volume * pan.right;
    }
}

// Refills the table only when the block length changes. Unlike applyRamp, the values include both
// ends: 5 samples give 0, 0.25, 0.5, 0.75 and 1.
void KestrinProcess::updateRampTable (int n)
{
    if (n == mRampLength)
        return;

    mRampLength = n;

    // A single sample would divide 0 by 0 below and put a NaN in the table, so it gets the end
    // value directly.
    if (n == 1)
    {
        mRampTable[0] = 1.0f;
        return;
    }

    for (int k = 0; k < n; ++k)
        mRampTable[(size_t) k] = (float) k / (float) (n - 1);
}

const float* KestrinProcess::getRampTable() const noexcept
{
    return mRampTable.data();
}

// Looks at existing lines only, so a solo row left set in a slot beyond the current count does not
// silence the others.
bool KestrinProcess::anySoloActive() const
{
    for (int line = 0; line < getNumInstances(); ++line)
        if (hostRow (line, rowChannelSolo) != 0.0f)
            return true;

    return false;
}

float KestrinProcess::hostRow (int line, int row) const
{
    // Rows lie line after line, numLineRows apart. Relaxed loads give no ordering between rows: a
    // block may see one row already changed and another not yet, so nothing here may rely on two
    // rows changing together.
    return mHostValues[(size_t) (numLineRows * line + row)].load (std::memory_order_relaxed);
}

void KestrinProcess::renderInstances (juce::AudioBuffer<float>& buffer, int n)
{
    if (! mEnginePrepared || n <= 0)
        return;

    const int channels = buffer.getNumChannels();
    const int numInstances = getNumInstances();
    mMixBuffer.clear (0, n);
    const bool anySolo = anySoloActive();
    updateRampTable (n);

    // Lines beyond the current count are switched off but still visited in this block. startLine
    // then sees the switch change and lets them run once more, which gives mixLine the samples it
    // needs to fade them out instead of cutting them.
    if (mProcessedInstances > numInstances)
        for (int line = numInstances; line < mProcessedInstances; ++line)
            mHostValues[(size_t) (numLineRows * line + rowChannelOnOff)].store (0.0f, std::memory_order_relaxed);
    else
        mProcessedInstances = numInstances;

    int numStarted = 0;

    for (int line = 0; line < mProcessedInstances - mProcessedInstances % 2; ++line)
        if (startLine (buffer, n, line, inputChannelOf (line, channels)))
            mStartedLines[(size_t) numStarted++] = line;

    runChains (numStarted, n);

    for (int i = 0; i < numStarted; ++i)
    {
        const int line = mStartedLines[(size_t) i];
        mixLine (buffer, n, line, inputChannelOf (line, channels), anySolo);
    }

    releaseGivenUpSlots();

    // The output is written last because startLine reads the input from this same buffer for each
    // line. Channels beyond the second are not touched.
    for (int channel = 0; channel < juce::jmin (2, channels); ++channel)
        buffer.copyFrom (channel, 0, mMixBuffer, channel, 0, n);
}

int KestrinProcess::inputChannelOf (int line, int channels)
{
    return line % 2 == 1 && channels >= 2 ? 1 : 0;
}

// Returns whether the line has work in this block. A line that has just been switched off still
// counts, because its fade-out needs processed samples; it is skipped from the next block on.
bool KestrinProcess::startLine (const juce::AudioBuffer<float>& buffer, int n, int line, int inputChannel)
{
    const auto index = (size_t) line;
    const bool on = hostRow (line, rowChannelOnOff) >= 0.5f;
    mLineOnChanged[index] = on != mInstanceOn[index];
    mInstanceOn[index] = on;

    if (! on && ! mLineOnChanged[index])
        return false;

    auto* samples = mLineBuffers.getWritePointer (line);

    if (buffer.hasBeenCleared())
        juce::FloatVectorOperations::clear (samples, n);
    else
        juce::FloatVectorOperations::copy (samples, buffer.getReadPointer (inputChannel), n);

    return true;
}

// Takes all lines through one stage before the next begins: power amp, cabinet, equalizer,
// exciter, compressor, reverb. The lane arrays are parallel, so entry i of the modules and entry i
// of mLaneBlocks must belong to the same line.
void KestrinProcess::runChains (int numStarted, int n)
{
    // Lines whose chain runs, in line order: a line reusing another line's input spectra
    // comes after its source.
    int count = 0;
    for (int i = 0; i < numStarted; ++i)
    {
        const int line = mStartedLines[(size_t) i];
        // A started line left out here keeps the plain input in its buffer, and mixLine still
        // mixes it.
        if (! mRateDisabled && mModules[(size_t) line].exists())
            mChainLines[(size_t) count++] = line;
    }

    const auto path = lanePathForCpu();

    int amps = 0;
    for (int i = 0; i < count; ++i)
    {
        const int line = mChainLines[(size_t) i];
        // The answer is kept because runCabinet needs it after the lanes have run. Lines that
        // answer false leave no gap in the lane arrays, so here the lane number can differ from i.
        mPowerAmpDone[(size_t) line] = powerAmpProcessesBlock (line);
        if (mPowerAmpDone[(size_t) line])
        {
            mLanePowerAmps[(size_t) amps] = mModules[(size_t) line].powerAmp.get();
            mLaneBlocks[(size_t) amps++] = mLineBuffers.getWritePointer (line);
        }
    }
    mPowerAmpLanes.process (mLanePowerAmps.data(), mLaneBlocks.data(), amps, n, path);

    for (int i = 0; i < count; ++i)
    {
        const int line = mChainLines[(size_t) i];
        runCabinet (mLineBuffers.getWritePointer (line), n, line, mPowerAmpDone[(size_t) line]);
        mLaneEqualizers[(size_t) i] = mModules[(size_t) line].equalizer.get();
        // Replaces the shorter power amp list with one block per chain line. The later stages
        // reuse these pointers, so their modules have to be listed in the order of mChainLines.
        mLaneBlocks[(size_t) i] = mLineBuffers.getWritePointer (line);
    }
    mEqualizerLanes.process (mLaneEqualizers.data(), mLaneBlocks.data(), count, n, path);

    for (int i = 0; i < count; ++i)
        mLaneExciters[(size_t) i] = mModules[(size_t) mChainLines[(size_t) i]].exciter.get();
    mExciterLanes.process (mLaneExciters.data(), mLaneBlocks.data(), count, n, path);

    for (int i = 0; i < count; ++i)
        mLaneCompressors[(size_t) i] = mModules[(size_t) mChainLines[(size_t) i]].compressor.get();
    mCompressorLanes.process (mLaneCompressors.data(), mLaneBlocks.data(), count, n, path);

    for (int i = 0; i < count; ++i)
    {
        updateGainReduction (mChainLines[(size_t) i]);
        mLaneReverbs[(size_t) i] = mModules[(size_t) mChainLines[(size_t) i]].reverb.get();
    }
    mReverbLanes.process (mLaneReverbs.data(), mLaneBlocks.data(), count, n, path);
}

// Caches the gains together with the two rows they came from, so the power and sine functions run
// only when volume or pan has moved. The plain volume is kept as well, because a mono mix ignores
// pan.
const KestrinProcess::LineMixGains& KestrinProcess::lineMixGains (int line)
{
    auto& gains = mLineMixGains[(size_t) line];
    const auto volumeRow = hostRow (line, rowChannelVol), panRow = hostRow (line, rowChannelPan);
    if (volumeRow != gains.volumeRow || panRow != gains.panRow)
    {
        const auto pan = panGains (panRow);
        gains = { volumeRow, panRow, channelVolumeGain (volumeRow), 0.0f, 0.0f };
        gains.left = gains.volume * pan.left;
        gains.right = gains.volume * pan.right;
    }
    return gains;
}

void KestrinProcess::mixLine (const juce::AudioBuffer<float>& buffer, int n, int line, int inputChannel, bool anySolo)
{
    const auto index = (size_t) line;
    const bool onChanged = mLineOnChanged[index];
    const bool on = mInstanceOn[index];
    const bool solo = hostRow (line, rowChannelSolo) != 0.0f;
    const bool mute = hostRow (line, rowChannelMute) != 0.0f;
    const bool audible = anySolo ? solo : ! mute;
    const bool wasAudible = mInstanceAudible[index];
    // Stored before the early return below, so the next block compares with this one even when the
    // line is silent.
    mInstanceAudible[index] = audible;

    // The line is heard while it is on and audible; a block where either changes fades
    // between what was heard and what is heard, so a line switched on as it becomes
    // inaudible (or off as it becomes audible) stays silent.
    const bool wasHeard = (onChanged ? ! on : on) && wasAudible;
    const bool heard = on && audible;

    // The remembered gains stay as they are, so a line heard again later ramps from the gains it
    // last used while it fades in.
    if (! wasHeard && ! heard)
        return;

    const bool stereo = buffer.getNumChannels() >= 2;
    const auto& gains = lineMixGains (line);
    const bool ramped = wasHeard != heard;
    const float* samples = mLineBuffers.getReadPointer (line);
    // With one channel there is a single gain per line, kept in the left or right store according
    // to whether the line is even or odd.
    auto& remembered = line % 2 == 0 ? mPreviousLeftGain[index] : mPreviousRightGain[index];

    // Steady gains: the line goes straight into the mix.
    if (! ramped && (stereo ? mPreviousLeftGain[index] == gains.left && mPreviousRightGain[index] == gains.right
                            : remembered == gains.volume))
    {
        if (stereo)
        {
            juce::FloatVectorOperations::addWithMultiply (mMixBuffer.getWritePointer (0), samples, gains.left, n);
            juce::FloatVectorOperations::addWithMultiply (mMixBuffer.getWritePointer (1), samples, gains.right, n);
        }
        else
        {
            juce::FloatVectorOperations::addWithMultiply (mMixBuffer.getWritePointer (0), samples, gains.volume, n);
        }
        return;
    }

    auto* chain = mChainBuffer.getWritePointer (inputChannel);
    juce::FloatVectorOperations::copy (chain, samples, n);

    if (stereo)
    {
        // A line carries one signal, so stereo duplicates it into the other channel before each
        // side gets its own gain ramp.
        juce::FloatVectorOperations::copy (mChainBuffer.getWritePointer (1 - inputChannel), chain, n);
        applyRamp (mChainBuffer.getWritePointer (0), n, mPreviousLeftGain[index], gains.left);
        applyRamp (mChainBuffer.getWritePointer (1), n, mPreviousRightGain[index], gains.right);
        mPreviousLeftGain[index] = gains.left;
        mPreviousRightGain[index] = gains.right;
    }
    else
    {
        applyRamp (chain, n, remembered, gains.volume);
        remembered = gains.volume;
    }

    for (int channel = 0; channel < (stereo ? 2 : 1); ++channel)
    {
        // The fade multiplies the gain ramp already applied: a line that becomes heard rises from
        // 0 to 1 on top of its moving gain, and one that falls silent goes from 1 to 0.
        if (ramped)
            mMixBuffer.addFromWithRamp (channel, 0, mChainBuffer.getReadPointer (channel), n,
                                        heard ? 0.0f : 1.0f, heard ? 1.0f : 0.0f);
        else
            mMixBuffer.addFrom (channel, 0, mChainBuffer, channel, 0, n);
    }
}
