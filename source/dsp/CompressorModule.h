#pragma once

#include "dsp/ChainContext.h"
#include "dsp/CompressorLaneSet.h"
#include "dsp/OnOffFade.h"
#include "foundation/ParameterBlock.h"

#include <atomic>

/** Dynamics stage of a line: a feed-forward compressor on the signal's power. A mean-square
    level is smoothed with separate attack and release times; above the threshold the gain
    follows the ratio, and a make-up gain is applied afterwards. Threshold and make-up changes
    ramp over one block (the first ones apply at once) and switching on or off fades over one
    block. The gain applied to the last sample is published for the gain-reduction meter. */
class CompressorModule
{
public:
    /** Rows of the line that the compressor reads. */
    enum Row
    {
        rowOnOff = 29,
        rowThreshold = 30,
        rowRatio = 31,
        rowAttack = 32,
        rowRelease = 33,
        rowMakeUp = 34
    };

    CompressorModule (ChainContext& owner, ParameterBlock lineParameters) noexcept;

    /** Sets the sample period of the internal rate. */
    void prepare (double internalRate);

    /** Clears the level detector. */
    void reset() noexcept;

    /** Re-reads one row of the parameter block; other rows are ignored. */
    void setParameter (int row) noexcept;

    /** Re-reads all rows; attack and release are applied even when unchanged. */
    void updateAllParameters() noexcept;

    /** Processes n samples in place on the audio thread. */
    void process (float* block, int n) noexcept;

    /** When this block is steady (on, no switch fade, no threshold or make-up ramp), starts
        it as process does, writes the compressor into lane `lane` of the set and returns
        true; otherwise the block must go through process. */
    bool loadSteadyLane (CompressorLaneSet& set, int lane) noexcept;

    /** Takes back the detector states and the gain of lane `lane` and ends the block. */
    void storeSteadyLane (const CompressorLaneSet& set, int lane, int numSamples) noexcept;

    /** Gain applied to the last sample of the last block (1 = no reduction; 1 while off). */
    float getGainReduction() const noexcept { return gain.load (std::memory_order_relaxed); }

    /** The ratio, attack time (ms) and release time (ms) in use. */
    float getRatio() const noexcept { return ratio; }
    float getAttackTime() const noexcept { return attackTime; }
    float getReleaseTime() const noexcept { return releaseTime; }

private:
    void applyRow (int row, bool force) noexcept;
    void applyThreshold (float value) noexcept;
    void applyAttack (float value, bool force) noexcept;
    void applyRelease (float value, bool force) noexcept;
    void applyMakeUp (float value) noexcept;
    float gainForLevel (float t, float u) const noexcept;

    ChainContext& context;
    ParameterBlock parameters;
    OnOffFade onOff;

    float inverseThreshold = 0.0f, threshold = 0.0f;
    float previousInverseThreshold = 0.0f, previousThreshold = 0.0f;
    float ratio = 0.0f, inverseRatio = 0.0f;
    float attackCoefficient = 0.0f, releaseCoefficient = 0.0f, averagingCoefficient = 0.0f;
    float makeUpGain = 0.0f, previousMakeUpGain = 0.0f;
    float attackTime = 0.0f, releaseTime = 0.0f;
    float meanSquare = 0.0f, level = 0.0f;
    float samplePeriod = 0.0f;
    std::atomic<float> gain { 1.0f };
};
