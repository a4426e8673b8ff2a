#pragma once

#include <memory>

#include "dsp/CFIRFilter_gen.h"

/** Direct-form FIR filter in plain floating point. */
class CFIRFilter_fpu : public CFIRFilter_gen
{
public:
    /** Copies numTaps coefficients and zeroes the state. Unusable arguments are logged
        and give a single zero tap. */
    CFIRFilter_fpu (int numTaps, const float* source);
    ~CFIRFilter_fpu() override = default;

    void reset() override;
    float processSample (float x) override;

protected:
    int taps;
    std::unique_ptr<float[]> state;        // newest first
    std::unique_ptr<float[]> coefficients;
};
