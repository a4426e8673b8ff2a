/*
 * Checks constructor arguments for the filters, which allocate one zero tap when it returns 0.
 */
#include "dsp/CFIRFilter_gen.h"

#include "foundation/TraceLog.h"

int CFIRFilter_gen::usableTaps (int taps, const float* source)
{
    if (taps >= 1 && source != nullptr)
        return taps;

    traceLog ("FIR filter with %d taps and %s coefficients; using one zero tap",
              taps, source != nullptr ? "given" : "no");
    return 0;
}
