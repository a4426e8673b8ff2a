/*
 * Runs 2:1 conversion on scalar filter branches by handing them to the base class templates. Block
 * and per-sample calls advance the same two delay lines, so they may be mixed within one stream,
 * but up and down conversion on one object would mix their histories.
 */
#include "dsp/CFIRFilter_Polyphase_fpu.h"

#include "dsp/HalfBandCoefficients.h"

CFIRFilter_Polyphase_fpu::CFIRFilter_Polyphase_fpu()
    : even (std::make_unique<CFIRFilter_Simplified_fpu> (halfBandEvenPhase().data())),
      odd (std::make_unique<CFIRFilter_fpu> (halfBandOddTaps, halfBandOddPhase().data()))
{
}

CFIRFilter_Polyphase_fpu::~CFIRFilter_Polyphase_fpu() = default;

void CFIRFilter_Polyphase_fpu::upsample (int n, float* out, const float* in)
{
    // out must not overlap in: out[1] is written before in[1] is read.
    upsampleBlock (*even, *odd, n, out, in);
}

void CFIRFilter_Polyphase_fpu::downsample (int n, float* out, const float* in)
{
    downsampleBlock (*even, *odd, n, out, in);
}

void CFIRFilter_Polyphase_fpu::reset()
{
    resetBranches (*even, *odd);
}

void CFIRFilter_Polyphase_fpu::upsampleSample (float x, float& first, float& second)
{
    upsampleOne (*even, *odd, x, first, second);
}

float CFIRFilter_Polyphase_fpu::downsampleEvenHalf (float x)
{
    return downsampleEven (*even, x);
}

void CFIRFilter_Polyphase_fpu::downsampleOddHalf (float x)
{
    downsampleOdd (*odd, x);
}
