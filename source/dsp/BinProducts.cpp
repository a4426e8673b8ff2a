/*
 * Sums products of packed real-FFT spectra, choosing an AVX2, SSE or plain loop at run time. A
 * packed spectrum of N points keeps real parts in slots 0 to N/2 - 1 and imaginary parts from N/2
 * on, except that slot N/2 holds the real bin N/2. The entry function therefore works out the two
 * real bins first, lets a loop handle the complex ones, and writes the real bins last.
 */
#include "dsp/BinProducts.h"

#include "foundation/SseLevel.h"

#include <algorithm>
#include <cstdint>
#include <xmmintrin.h>

namespace
{
// The SSE loop's aligned loads and stores fault unless the address is a multiple of 16, that is,
// unless its low four bits are zero.
bool isAligned (const float* p) noexcept
{
    return (reinterpret_cast<std::uintptr_t> (p) & 15u) == 0;
}

// Checks what sumSse relies on. At least 8 points give a half of at least 4, one full vector, and
// with power-of-two sizes the imaginary half is then aligned too.
bool canUseSse (const SpectrumProduct* products, int count, const float* base, const float* y, int fftSize) noexcept
{
    if (giSSELevel.load (std::memory_order_relaxed) == 0 || fftSize < 8 || ! isAligned (y)
        || (base != nullptr && ! isAligned (base)))
        return false;
    for (int i = 0; i < count; ++i)
        if (! isAligned (products[i].kernel) || ! isAligned (products[i].x))
            return false;
    return true;
}

void sumPlain (const SpectrumProduct* products, int count, const float* base, float* y, int half) noexcept
{
    for (int k = 1; k < half; ++k)
    {
        float re = base != nullptr ? base[k] : 0.0f;
        float im = base != nullptr ? base[half + k] : 0.0f;
        for (int i = 0; i < count; ++i)
        {
            const float* a = products[i].kernel;
            const float* b = products[i].x;
            const float productRe = a[k] * b[k] - a[half + k] * b[half + k];
            const float productIm = a[k] * b[half + k] + a[half + k] * b[k];
            // Without a base the first product is taken as it is. Adding it to zero would turn -0
            // into +0, and the loops would no longer agree bit for bit.
            const bool first = i == 0 && base == nullptr;
            re = first ? productRe : re + productRe;
            im = first ? productIm : im + productIm;
        }
        y[k] = re;
        y[half + k] = im;
    }
}

void sumSse (const SpectrumProduct* products, int count, const float* base, float* y, int half) noexcept
{
    // Slots 0 and half receive a complex product here that has no meaning; the caller overwrites
    // them.
    for (int k = 0; k < half; k += 4)
    {
        __m128 re = base != nullptr ? _mm_load_ps (base + k) : _mm_setzero_ps();
        __m128 im = base != nullptr ? _mm_load_ps (base + half + k) : _mm_setzero_ps();
        for (int i = 0; i < count; ++i)
        {
            const float* a = products[i].kernel;
            const float* b = products[i].x;
            const __m128 ar = _mm_load_ps (a + k), ai = _mm_load_ps (a + half + k);
            const __m128 br = _mm_load_ps (b + k), bi = _mm_load_ps (b + half + k);
            const __m128 productRe = _mm_sub_ps (_mm_mul_ps (ar, br), _mm_mul_ps (ai, bi));
            const __m128 productIm = _mm_add_ps (_mm_mul_ps (ar, bi), _mm_mul_ps (ai, br));
            const bool first = i == 0 && base == nullptr;
            re = first ? productRe : _mm_add_ps (re, productRe);
            im = first ? productIm : _mm_add_ps (im, productIm);
        }
        _mm_store_ps (y + k, re);
        _mm_store_ps (y + half + k, im);
    }
}

/** Bin 0 or N/2 (real) of the sum. */
float realBinSum (const SpectrumProduct* products, int count, const float* base, int index) noexcept
{
    float sum = base != nullptr ? base[index] : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const float product = products[i].kernel[index] * products[i].x[index];
        sum = i == 0 && base == nullptr ? product : sum + product;
    }
    return sum;
}
} // namespace

void spectrumSumOfProducts (const SpectrumProduct* products, int count, const float* base, float* y, int fftSize) noexcept
{
    // An empty list has to end here, because without a base the AVX2 pass reads the first product
    // unconditionally.
    if (count == 0)
    {
        if (base == nullptr)
            std::fill (y, y + fftSize, 0.0f);
        else if (base != y)
            std::copy (base, base + fftSize, y);
        return;
    }
    if (fftSize < 2)
    {
        if (fftSize == 1)
            y[0] = realBinSum (products, count, base, 0);
        return;
    }

    // Bins 0 and N/2 are real; the vector passes write the first bins as complex ones.
    const int half = fftSize / 2;
    // This must come before the passes: when base is y they overwrite the slots read here. If
    // slots 0 and N/2 hold 2 and 3 in the kernel and 5 and 4 in the input, the results are 10 and
    // 12, where a complex product would give -2 and 23.
    const float dc = realBinSum (products, count, base, 0), nyquist = realBinSum (products, count, base, half);

    const int level = giSSELevel.load (std::memory_order_relaxed);
    // From 32 points on, half is at least 16, one full AVX2 step. That pass uses unaligned loads,
    // so no alignment check is needed.
    if (level >= sseLevelAvx2 && fftSize >= 32)
        sumSpectrumProductsAvx2 (products, count, base, y, half);
    else if (canUseSse (products, count, base, y, fftSize))
        sumSse (products, count, base, y, half);
    else
        sumPlain (products, count, base, y, half);

    y[0] = dc;
    y[half] = nyquist;
}
