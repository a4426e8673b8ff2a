#pragma once

#include <memory>

#include "dsp/CFIRFilter_gen.h"

/** Direct-form FIR filter with SSE: the taps are taken four at a time, in groups. */
class CFIRFilter_sse : public CFIRFilter_gen
{
public:
    /** Copies numTaps coefficients and zeroes the state. Unusable arguments are logged
        and give a single zero tap. */
    CFIRFilter_sse (int numTaps, const float* source);
    ~CFIRFilter_sse() override = default;

    void reset() override;
    float processSample (float x) override;

protected:
    struct AlignedFree
    {
        void operator() (float* block) const noexcept;
    };

    using AlignedFloats = std::unique_ptr<float[], AlignedFree>;

    int taps;
    int groups;                 // ceil (taps / 4)
    int stateSize;
    AlignedFloats state;        // 16-byte aligned, stateSize values
    AlignedFloats coefficients; // 16-byte aligned, groups x 4 values, zero beyond taps

private:
    // The state is a ring of taps values followed by a copy of it, so the values newest
    // first are the contiguous window state[newest .. newest + 4 groups - 1] and a new
    // sample costs two stores instead of a shift. Window values beyond taps meet zero
    // coefficients. The first group, which holds the values just stored, is kept whole
    // in head as well: a vector load of values just stored one at a time would stall.
    int newest = 0;
    alignas (16) float head[4] {};
};
