#pragma once

#include <cfloat>
#include <cmath>

/** A non-zero value of magnitude at most 1e-12 becomes 0. */
inline void flushTiny (float& value) noexcept
{
    if (std::fabs (value) <= 1.0e-12f)
        value = 0.0f;
}

/** A value of magnitude at most the smallest normal float, or a NaN, becomes 0. */
inline void flushDenormal (float& value) noexcept
{
    value = std::fabs (value) > FLT_MIN ? value : 0.0f;
}

/** One product of a sum of spectrum products: a kernel spectrum times an input spectrum. */
struct SpectrumProduct
{
    const float* kernel;
    const float* x;
};

/** y = base + the sum of count products, bin by bin, for packed real-FFT spectra of fftSize
    points, in one pass over y. Each product is rounded, then added to the sum in list order,
    so the result equals that of one pass per product. A null base starts the sum with the
    first product (zeros when count is 0); base may be y. Uses AVX2 at SIMD level 3 (for
    fftSize >= 32), else SSE at a non-zero level when every buffer is 16-byte aligned; every
    path gives the same values. */
void spectrumSumOfProducts (const SpectrumProduct* products, int count, const float* base, float* y, int fftSize) noexcept;

/** The AVX2 pass of spectrumSumOfProducts over bins 0 .. half - 1 as complex bins (half a
    multiple of 16, count > 0 or base given); only called after the CPU reported AVX2. */
void sumSpectrumProductsAvx2 (const SpectrumProduct* products, int count, const float* base, float* y, int half) noexcept;
