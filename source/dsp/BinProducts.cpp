#include "dsp/BinProducts.h"

#include "foundation/SseLevel.h"

#include <cstdint>
#include <xmmintrin.h>

namespace
{
bool canUseSse (const float* a, const float* b, const float* base, const float* c, int fftSize) noexcept
{
    const auto addressBits = reinterpret_cast<std::uintptr_t> (a) | reinterpret_cast<std::uintptr_t> (b)
                           | reinterpret_cast<std::uintptr_t> (base) | reinterpret_cast<std::uintptr_t> (c);
    return giSSELevel.load (std::memory_order_relaxed) != 0 && (addressBits & 15u) == 0 && fftSize >= 8;
}

template <bool accumulate>
void multiplyPlain (const float* a, const float* b, const float* base, float* y, int fftSize) noexcept
{
    const int half = fftSize / 2;
    for (int k = 1; k < half; ++k)
    {
        const float re = a[k] * b[k] - a[half + k] * b[half + k];
        const float im = a[k] * b[half + k] + a[half + k] * b[k];
        y[k] = accumulate ? base[k] + re : re;
        y[half + k] = accumulate ? base[half + k] + im : im;
    }
}

template <bool accumulate>
void multiplySse (const float* a, const float* b, const float* base, float* y, int fftSize) noexcept
{
    const int half = fftSize / 2;
    for (int k = 0; k < half; k += 4)
    {
        const __m128 ar = _mm_load_ps (a + k), ai = _mm_load_ps (a + half + k);
        const __m128 br = _mm_load_ps (b + k), bi = _mm_load_ps (b + half + k);
        __m128 re = _mm_sub_ps (_mm_mul_ps (ar, br), _mm_mul_ps (ai, bi));
        __m128 im = _mm_add_ps (_mm_mul_ps (ar, bi), _mm_mul_ps (ai, br));
        if (accumulate)
        {
            re = _mm_add_ps (_mm_load_ps (base + k), re);
            im = _mm_add_ps (_mm_load_ps (base + half + k), im);
        }
        _mm_store_ps (y + k, re);
        _mm_store_ps (y + half + k, im);
    }
}

template <bool accumulate>
void multiplySpectra (const float* a, const float* b, const float* base, float* y, int fftSize) noexcept
{
    if (fftSize < 2)
    {
        if (fftSize == 1)
            y[0] = accumulate ? base[0] + a[0] * b[0] : a[0] * b[0];
        return;
    }

    // Bins 0 and N/2 are real; the SSE pass writes the first four bins as complex ones.
    const int half = fftSize / 2;
    const float dc = a[0] * b[0], nyquist = a[half] * b[half];
    const float dcBefore = accumulate ? base[0] : 0.0f, nyquistBefore = accumulate ? base[half] : 0.0f;

    if (canUseSse (a, b, accumulate ? base : y, y, fftSize))
        multiplySse<accumulate> (a, b, base, y, fftSize);
    else
        multiplyPlain<accumulate> (a, b, base, y, fftSize);

    y[0] = accumulate ? dcBefore + dc : dc;
    y[half] = accumulate ? nyquistBefore + nyquist : nyquist;
}
} // namespace

void spectrumMultiply (const float* kernel, const float* x, float* y, int fftSize) noexcept
{
    multiplySpectra<false> (kernel, x, nullptr, y, fftSize);
}

void spectrumMultiplyAdd (const float* kernel, const float* x, float* y, int fftSize) noexcept
{
    multiplySpectra<true> (kernel, x, y, y, fftSize);
}

void spectrumMultiplyAddTo (const float* kernel, const float* x, const float* base, float* y, int fftSize) noexcept
{
    multiplySpectra<true> (kernel, x, base, y, fftSize);
}
