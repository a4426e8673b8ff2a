#pragma once

#include "dsp/ChainContext.h"
#include "dsp/DesignBiquad.h"
#include "dsp/EqualizerLaneSet.h"
#include "dsp/OnOffFade.h"
#include "foundation/ParameterBlock.h"

#include <array>
#include <vector>

/** The six-band equaliser of one cabinet line. Guitar and bass mode have fixed bands whose
    gains and low cut the user sets; in parametric mode frequency, Q, on/off and the outer
    bands' shapes are the user's. Coefficient changes, band switching and switching the whole
    equaliser are cross-faded over one block.

    Parameter calls run under the processor's callback lock, never during a block. */
class EqualizerModule
{
public:
    static constexpr int numBands = 6;

    enum Mode
    {
        guitarMode = 0,
        bassMode = 1,
        parametricMode = 2
    };

    EqualizerModule (ChainContext& context, ParameterBlock parameters);

    /** Sets the internal rate, sizes the work buffer, clears the states and designs every
        band for the new rate at once. Allocates: never call it from the audio thread. */
    void prepare (double sampleRate, int maxBlockSize);

    /** Applies the mode's band frequencies, shapes and Qs; designs all bands when recompute is set. */
    void setMode (int mode, bool recompute);

    /** Designs the band for its current settings; the result fades in over the next block.
        A design that fails keeps the band's present filter. */
    void computeBand (int band);

    /** Re-reads one row of the line's parameter block. */
    void setParameter (int row);

    /** Re-reads every row of the equaliser. */
    void updateAllParameters();

    /** Filters numSamples samples in place; the context's ramp table must match numSamples. */
    void process (float* samples, int numSamples) noexcept;

    void reset() noexcept;

    /** Starts the block as process does; when it is steady (the equaliser on and prepared, no
        switch fade, no band switching or changing its filter), writes the bands that are on
        into lane `lane` of the set, the identity filter after them, and returns true;
        otherwise the block must go through process. */
    bool loadSteadyLane (EqualizerLaneSet& set, int lane) noexcept;

    /** Takes back the band states of lane `lane` and ends the block as process does. */
    void storeSteadyLane (const EqualizerLaneSet& set, int lane, int numSamples) noexcept;

    /** The band's active frequency in Hz. */
    float getFrequency (int band) const noexcept;

    /** The band's active Q. */
    float getQ (int band) const noexcept;

    /** The band's Q as the "EQ Q" rows display it: their value table holds 1 / Q, so a step
        found for this value gives back the band's Q when the row is applied again. */
    float getQDisplayValue (int band) const noexcept;

private:
    struct Band
    {
        BiquadCoefficients coefficients = identityBiquad;
        BiquadCoefficients newCoefficients = identityBiquad;
        BiquadState state;
        BiquadState newState;
        bool newCoefficientsPending = false;
        float gain = 0.0f;
        float frequency = 0.0f;
        float userFrequency = 0.0f;
        float q = 0.0f;
        float userQ = 0.0f;
        int type = biquadPeak;
        bool on = true;
        bool onInLastBlock = true;
    };

    /** The bands that are on, and whether the block can run them in one pass: none of them
        switches or changes its filter. */
    struct ActiveBands
    {
        std::array<const BiquadCoefficients*, numBands> coefficients {};
        std::array<BiquadState*, numBands> states {};
        int count = 0;
        bool steady = true;
    };

    bool designBand (Band& band) const;
    void setGain (int band, float value);
    void setFrequency (int band, int row);
    void setBandOn (int band, bool on);
    void setOuterType (int band, float value);
    void setUserQ (int band, float value);
    bool isParametric() const noexcept { return mode == parametricMode; }

    void beginBlock() noexcept;
    ActiveBands findActiveBands() noexcept;
    void endBlock() noexcept;
    void processBand (Band& band, float* samples, const float* ramp, int numSamples) noexcept;

    ChainContext& context;
    ParameterBlock parameters;
    float samplePeriod = 0.0f;
    std::array<Band, numBands> bands;
    int mode = guitarMode;
    OnOffFade onOff;
    std::vector<float> work;
};
