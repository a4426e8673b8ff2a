#pragma once

#include "dsp/RealFftTwiddles.h"

/** The real FFT's transforms with eight-lane AVX2 passes, giving the SSE passes' values;
    only called after the CPU reported AVX2, for N >= avx2SmallestLength. Same arguments
    as realfft::forwardTransform and realfft::inverseTransform. */
namespace realfft
{
constexpr int avx2SmallestLength = 128;

void forwardTransformAvx2 (const float* x, float* f, float* work, const RealFftTwiddles& twiddles) noexcept;
void inverseTransformAvx2 (const float* f, float* x, float* work, const RealFftTwiddles& twiddles) noexcept;
} // namespace realfft
