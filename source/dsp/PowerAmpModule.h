#pragma once

#include "dsp/ChainContext.h"
#include "dsp/DesignBiquad.h"
#include "dsp/OnOffFade.h"
#include "dsp/PowerAmpLaneSet.h"
#include "foundation/ParameterBlock.h"

#include <array>

/** The tube power amp at the start of a cabinet line: a soft saturating stage inside a slow
    feedback loop, a level detector that lowers the saturation knee when a push-pull model is
    driven hard, and a second-order tone filter. Every working value a parameter change moves
    ramps over rampLength samples and the tone filter cross-fades over as many, so automation
    does not click.

    Parameter calls run under the processor's callback lock, never during a block. */
class PowerAmpModule
{
public:
    static constexpr int rampLength = 512;

    /** One slot of each ramp table, plus the value the ramp ends at. */
    using RampTable = std::array<float, rampLength + 1>;

    /** The working values the next sample uses. */
    struct WorkingValues
    {
        float inputGain;
        float outputGain;
        float leak;
        float integratorGain;
        float feedbackGain;
    };

    PowerAmpModule (ChainContext& context, ParameterBlock parameters);

    /** Sets the internal rate, clears the states and applies the working values at once.
        The amp needs no work buffer, so any block length is processed as it comes. */
    void prepare (double sampleRate, int maxBlockSize);

    void reset() noexcept;

    /** Fills a ramp that starts at startValue in slot position and reaches endValue rampLength - 1
        slots later, wrapping at rampLength; entry rampLength holds endValue. A constant ramp
        holds endValue everywhere. */
    static void fillRamp (RampTable& table, int position, float startValue, float endValue, bool constant) noexcept;

    /** Recomputes every working value from the model and the settings: at once when immediate,
        otherwise ramped and cross-faded. Does nothing before prepare. */
    void updateModel (bool immediate);

    /** Re-reads one row of the line's parameter block. */
    void setParameter (int row);

    /** Re-reads every row of the power amp and applies the result at once. */
    void updateAllParameters();

    /** Processes numSamples samples in place; the context's ramp table must match numSamples. */
    void process (float* samples, int numSamples) noexcept;

    /** When this block is steady (the amp on and prepared, no switch fade, ramp or tone
        cross-fade running), writes the amp's values and states into lane `lane` of the set
        and returns true; otherwise the block must go through process. */
    bool loadSteadyLane (PowerAmpLaneSet& set, int lane) const noexcept;

    /** Takes back the states of lane `lane` after the set ran numSamples steady samples, and
        ends the block as process does. */
    void storeSteadyLane (const PowerAmpLaneSet& set, int lane, int numSamples) noexcept;

    WorkingValues getWorkingValues() const noexcept;
    const BiquadCoefficients& getToneCoefficients() const noexcept { return toneCoefficients; }

private:
    enum Ramp
    {
        inputGainRamp,
        outputGainRamp,
        leakRamp,
        integratorGainRamp,
        feedbackGainRamp,
        numRamps
    };

    bool isPushPull() const noexcept;
    void setModel (float value);
    void setVolume (float value);
    void setShape (float& setting, float value);
    void designTone (const float* b, int toneType, bool immediate);
    void setLevelDetector (const float* a);
    void setRampTargets (const float* a, const float* b, bool immediate) noexcept;
    void setRamp (Ramp ramp, float target, bool immediate) noexcept;

    /** The amp's running values, copied into locals while a block runs. */
    struct LoopState
    {
        float previousInput = 0.0f;
        float meanSquare = 0.0f;
        float level = 0.0f;
        float kneeOffset = 0.0f;
        float feedbackState = 0.0f;
    };

    float processSample (float input) noexcept;
    void processSteady (float* samples, int numSamples) noexcept;
    template <bool kneeMayMove>
    void processSteadyWith (float* samples, int numSamples) noexcept;
    template <bool kneeMayMove>
    float amplify (LoopState& state, const WorkingValues& values, float input) const noexcept;
    void followLevel (LoopState& state, float v) const noexcept;
    float filterTone (float v) noexcept;
    void clearIfNotFinite() noexcept;

    ChainContext& context;
    ParameterBlock parameters;
    float samplePeriod = 0.0f;
    int modelIndex = 0;
    float volume = 1.0f;
    float presence = 0.5f;
    float depth = 0.0f;
    float character = 1.0f;
    bool kneeMoves = false;
    OnOffFade onOff;

    LoopState loop;
    float attack = 0.0f;
    float release = 0.0f;
    float averaging = 0.0f;
    float sagThreshold = 0.0f;

    BiquadCoefficients toneCoefficients = identityBiquad;
    BiquadCoefficients newToneCoefficients = identityBiquad;
    BiquadState toneState;
    BiquadState newToneState;
    int fadeCount = 0;

    int rampPosition = 0;
    int rampSamplesLeft = 0;
    std::array<RampTable, numRamps> ramps {};
};
