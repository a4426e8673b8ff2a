#pragma once

#include <array>
#include <cfloat>
#include <cmath>

/** Second-order filter shapes designed by designBiquad. */
enum BiquadType
{
    biquadLowShelf = 0,
    biquadLowPass = 1,
    biquadPeak = 2,
    biquadHighPass = 3,
    biquadHighShelf = 4
};

/** b0, b1, b2, a1, a2 of a biquad whose a0 is normalised to 1. */
using BiquadCoefficients = std::array<float, 5>;

/** The filter that passes its input unchanged. */
constexpr BiquadCoefficients identityBiquad { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f };

/** Designs a biquad from its analog prototype by the bilinear transform (frequency not
    pre-warped). gainDb is the level change at the far end of a shelf or at the centre of a
    peak. Returns false and leaves coefficients untouched when the sample period, frequency
    or q is not positive, the type is unknown or the result is not finite. */
bool designBiquad (float samplePeriod, float frequency, float q, float gainDb, int type,
                   BiquadCoefficients& coefficients);

/** State of a biquad in transposed direct form II. */
struct BiquadState
{
    float s1 = 0.0f;
    float s2 = 0.0f;

    float output (const BiquadCoefficients& c, float x) const noexcept { return c[0] * x + s1; }

    /** Advances the state by input x whose output was y. */
    void advance (const BiquadCoefficients& c, float x, float y) noexcept
    {
        s1 = c[1] * x + s2 - c[3] * y;
        s2 = c[2] * x - c[4] * y;
    }

    float process (const BiquadCoefficients& c, float x) noexcept
    {
        const float y = output (c, x);
        advance (c, x, y);
        return y;
    }

    /** Clears a state that has decayed into the denormal range. */
    void flushDenormals() noexcept
    {
        if (s1 != 0.0f && std::abs (s1) <= FLT_MIN)
            s1 = s2 = 0.0f;
    }

    /** Clears a state that an infinite or NaN input has spoilt. */
    void clearIfNotFinite() noexcept
    {
        if (! std::isfinite (s1) || ! std::isfinite (s2))
            s1 = s2 = 0.0f;
    }
};
