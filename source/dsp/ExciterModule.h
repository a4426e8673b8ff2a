#pragma once

#include "dsp/ChainContext.h"
#include "dsp/ExciterLaneSet.h"
#include "dsp/OnOffFade.h"

/** Tone stage of a line: one state-variable filter splits the signal into its high-pass,
    band-pass and low-pass parts, which are recombined with separate gains for the highs and
    the lows. With both gains at 1 the parts add up to the input. Gain changes ramp over one
    block and switching on or off fades over one block. The processor writes its settings. */
class ExciterModule
{
public:
    /** Rows of the line that the exciter takes. */
    enum Row
    {
        rowOnOff = 26,
        rowHighGain = 27,
        rowLowGain = 28
    };

    explicit ExciterModule (ChainContext& owner) noexcept;

    /** Designs the filter for the internal rate and clears its state. */
    void prepare (double internalRate);

    void reset() noexcept;

    /** Applies one row's normalised value; other rows are ignored. */
    void setParameter (int row, float value) noexcept;

    /** Processes n samples in place on the audio thread. */
    void process (float* block, int n) noexcept;

    /** When this block is steady (on, no switch fade, no gain ramp), starts it as process
        does, writes the exciter into lane `lane` of the set and returns true; otherwise the
        block must go through process. */
    bool loadSteadyLane (ExciterLaneSet& set, int lane) noexcept;

    /** Takes back the filter states of lane `lane` and ends the block as process does. */
    void storeSteadyLane (const ExciterLaneSet& set, int lane, int numSamples) noexcept;

private:
    static float gainForValue (float value) noexcept;

    ChainContext& context;
    OnOffFade onOff;
    float g = 0.0f;
    float a1 = 0.0f;
    float s1 = 0.0f, s2 = 0.0f;
    float lastHighValue = 0.0f, lastLowValue = 0.0f;
    float highGain = 1.0f, lowGain = 1.0f;
    float highTarget = 1.0f, lowTarget = 1.0f;
};
