#pragma once

#include "dsp/CFIRFilter_fpu.h"

/** A 7-tap filter whose only non-zero coefficient is its last: the input delayed by
    6 samples times coefficients[6], kept in a ring of 7 values. */
class CFIRFilter_Simplified_fpu final : public CFIRFilter_fpu
{
public:
    /** Takes 7 coefficients; only the last one is used. */
    explicit CFIRFilter_Simplified_fpu (const float* source);
    ~CFIRFilter_Simplified_fpu() override = default;

    float processSample (float x) override;

private:
    int delay = 6;
    int position = 0;
};
