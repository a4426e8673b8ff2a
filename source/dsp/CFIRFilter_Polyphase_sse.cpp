/*
 * Runs 2:1 conversion on the SSE filter branches, with the stream logic left to the base class
 * templates.
 */
#include "dsp/CFIRFilter_Polyphase_sse.h"

#include "dsp/HalfBandCoefficients.h"

// Seven even taps suffice: of the half-band filter's even positions only the centre one, 12, is
// non-zero, and it is index 6 of this phase.
CFIRFilter_Polyphase_sse::CFIRFilter_Polyphase_sse()
    : even (std::make_unique<CFIRFilter_Simplified_sse> (halfBandEvenPhase().data())),
      odd (std::make_unique<CFIRFilter_sse> (halfBandOddTaps, halfBandOddPhase().data()))
{
}

CFIRFilter_Polyphase_sse::~CFIRFilter_Polyphase_sse() = default;

void CFIRFilter_Polyphase_sse::upsample (int n, float* out, const float* in)
{
    upsampleBlock (*even, *odd, n, out, in);
}

void CFIRFilter_Polyphase_sse::downsample (int n, float* out, const float* in)
{
    downsampleBlock (*even, *odd, n, out, in);
}

void CFIRFilter_Polyphase_sse::reset()
{
    // Also drops the held odd output, which would otherwise leak into the next stream's first
    // downsampled value.
    resetBranches (*even, *odd);
}

void CFIRFilter_Polyphase_sse::upsampleSample (float x, float& first, float& second)
{
    upsampleOne (*even, *odd, x, first, second);
}

float CFIRFilter_Polyphase_sse::downsampleEvenHalf (float x)
{
    return downsampleEven (*even, x);
}

void CFIRFilter_Polyphase_sse::downsampleOddHalf (float x)
{
    downsampleOdd (*odd, x);
}
