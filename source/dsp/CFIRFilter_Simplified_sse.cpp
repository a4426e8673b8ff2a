/*
 * Uses the start of the SSE filter's state as a plain delay ring.
 */
#include "dsp/CFIRFilter_Simplified_sse.h"

CFIRFilter_Simplified_sse::CFIRFilter_Simplified_sse (const float* source)
    : CFIRFilter_sse (7, source)
{
}

float CFIRFilter_Simplified_sse::processSample (float x)
{
    return stepDelayRing (state.get(), position, delay, coefficients[delay], x);
}
