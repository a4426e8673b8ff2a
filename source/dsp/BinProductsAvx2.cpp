// The AVX2 pass of the spectrum products, sixteen bins a step. This file alone is compiled for
// AVX2; multiplies and adds stay unfused (no contraction), so it gives the SSE pass's values.
#include "dsp/BinProducts.h"

#include <immintrin.h>

namespace
{
// Real and imaginary parts of eight neighbouring bins.
struct Bins
{
    __m256 re, im;
};

// Complex product of bins k to k + 7, with the imaginary parts lying half floats after the real
// ones.
Bins product (const float* a, const float* b, int k, int half) noexcept
{
    const __m256 ar = _mm256_loadu_ps (a + k), ai = _mm256_loadu_ps (a + half + k);
    const __m256 br = _mm256_loadu_ps (b + k), bi = _mm256_loadu_ps (b + half + k);
    return { _mm256_sub_ps (_mm256_mul_ps (ar, br), _mm256_mul_ps (ai, bi)),
             _mm256_add_ps (_mm256_mul_ps (ar, bi), _mm256_mul_ps (ai, br)) };
}

Bins load (const float* base, int k, int half) noexcept
{
    return { _mm256_loadu_ps (base + k), _mm256_loadu_ps (base + half + k) };
}

Bins operator+ (Bins a, Bins b) noexcept
{
    return { _mm256_add_ps (a.re, b.re), _mm256_add_ps (a.im, b.im) };
}

void store (float* y, int k, int half, Bins v) noexcept
{
    _mm256_storeu_ps (y + k, v.re);
    _mm256_storeu_ps (y + half + k, v.im);
}

} // namespace

void sumSpectrumProductsAvx2 (const SpectrumProduct* products, int count, const float* base, float* y, int half) noexcept
{
    // Each step finishes its reads before it stores, so y may be the same buffer as base. Half
    // must be a multiple of 16: with 24, the second step would run on to bin 31 and spill into the
    // imaginary half.
    for (int k = 0; k < half; k += 16)
    {
        Bins low, high;
        int i = 0;
        if (base != nullptr)
        {
            low = load (base, k, half);
            high = load (base, k + 8, half);
        }
        else
        {
            // The first product starts the sum, so the list must not be empty here. Starting from
            // zero instead would lose the sign of a -0.
            low = product (products[0].kernel, products[0].x, k, half);
            high = product (products[0].kernel, products[0].x, k + 8, half);
            i = 1;
        }
        for (; i < count; ++i)
        {
            const float* a = products[i].kernel;
            const float* b = products[i].x;
            low = low + product (a, b, k, half);
            high = high + product (a, b, k + 8, half);
        }
        // Slots 0 and half leave here as complex products; the caller replaces them.
        store (y, k, half, low);
        store (y, k + 8, half, high);
    }
}
