#pragma once

/** A single-channel FIR filter that takes one sample at a time. */
class CFIRFilter_gen
{
public:
    virtual ~CFIRFilter_gen() = default;

    /** Clears the filter's memory. */
    virtual void reset() = 0;

    /** Pushes x and returns the next output. */
    virtual float processSample (float x) = 0;

protected:
    /** The number of coefficients a filter can copy from source: taps, or 0 (logged)
        when the count is below 1 or there are no coefficients. */
    static int usableTaps (int taps, const float* source);

    /** One step of a ring of delay + 1 values: stores x at position, advances it and
        returns gain times the value stored delay steps ago. */
    static float stepDelayRing (float* ring, int& position, int delay, float gain, float x) noexcept
    {
        ring[position] = x;

        if (++position > delay)
            position = 0;

        return gain * ring[position];
    }
};
