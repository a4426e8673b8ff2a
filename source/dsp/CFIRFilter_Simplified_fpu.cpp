/*
 * Replaces the general convolution by one ring step and one multiplication per sample.
 */
#include "dsp/CFIRFilter_Simplified_fpu.h"

CFIRFilter_Simplified_fpu::CFIRFilter_Simplified_fpu (const float* source)
    : CFIRFilter_fpu (7, source)
{
}

float CFIRFilter_Simplified_fpu::processSample (float x)
{
    return stepDelayRing (state.get(), position, delay, coefficients[delay], x);
}
