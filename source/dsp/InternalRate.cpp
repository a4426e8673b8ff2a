/*
 * Both bounds are inclusive, so 8000 and 192000 pass, while a NaN fails both comparisons and takes
 * the fallback.
 */
#include "dsp/InternalRate.h"

#include "foundation/TraceLog.h"

double checkedInternalRate (double rate, const char* moduleName)
{
    constexpr double lowest = 8000.0, highest = 192000.0, fallback = 96000.0;

    if (rate >= lowest && rate <= highest)
        return rate;

    traceLog ("%s: unsupported internal sample rate %g, using %g", moduleName, rate, fallback);
    return fallback;
}
