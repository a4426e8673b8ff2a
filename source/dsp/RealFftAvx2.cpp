// The real FFT's passes eight lanes a vector. This file alone is compiled for AVX2; multiplies
// and adds stay unfused (no contraction), so every lane computes what the SSE passes compute.
#include "dsp/RealFftAvx2.h"

#include "dsp/RealFftPasses.h"

#include <immintrin.h>

namespace realfft
{
namespace
{
struct Avx2Ops
{
    using V = __m256;
    static constexpr int width = 8;

    static V load (const float* p) noexcept { return _mm256_loadu_ps (p); }
    static void store (float* p, V v) noexcept { _mm256_storeu_ps (p, v); }
    static V set (float value) noexcept { return _mm256_set1_ps (value); }
    static V zero() noexcept { return _mm256_setzero_ps(); }
    static V add (V a, V b) noexcept { return _mm256_add_ps (a, b); }
    static V sub (V a, V b) noexcept { return _mm256_sub_ps (a, b); }
    static V mul (V a, V b) noexcept { return _mm256_mul_ps (a, b); }
    static V reversed (V v) noexcept { return _mm256_permutevar8x32_ps (v, _mm256_setr_epi32 (7, 6, 5, 4, 3, 2, 1, 0)); }

    static V firstPassTwiddle (const float* groups, int offset) noexcept
    {
        return _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_loadu_ps (groups + offset)),
                                     _mm_loadu_ps (groups + firstPassTwiddlesPerGroup + offset), 1);
    }

    /** a in lanes 0-3, b in lanes 4-7. */
    static V pairTwiddle (float a, float b) noexcept { return _mm256_setr_m128 (_mm_set1_ps (a), _mm_set1_ps (b)); }

    static void storeHalves (float* low, float* high, V v) noexcept
    {
        _mm_storeu_ps (low, _mm256_castps256_ps128 (v));
        _mm_storeu_ps (high, _mm256_extractf128_ps (v, 1));
    }

    static void deinterleave (const float* x, V& even, V& odd) noexcept
    {
        // In-lane shuffles give x0 x2 x8 x10 | x4 x6 x12 x14; the 64-bit pairs are then put in order.
        const auto low = _mm256_loadu_ps (x);
        const auto high = _mm256_loadu_ps (x + 8);
        const auto order = [] (V v) { return _mm256_castpd_ps (_mm256_permute4x64_pd (_mm256_castps_pd (v), _MM_SHUFFLE (3, 1, 2, 0))); };
        even = order (_mm256_shuffle_ps (low, high, _MM_SHUFFLE (2, 0, 2, 0)));
        odd = order (_mm256_shuffle_ps (low, high, _MM_SHUFFLE (3, 1, 3, 1)));
    }

    static void interleave (float* x, V first, V second) noexcept
    {
        const auto low = _mm256_unpacklo_ps (first, second);    // n = 0, 1 | 4, 5
        const auto high = _mm256_unpackhi_ps (first, second);   // n = 2, 3 | 6, 7
        _mm256_storeu_ps (x, _mm256_permute2f128_ps (low, high, 0x20));
        _mm256_storeu_ps (x + 8, _mm256_permute2f128_ps (low, high, 0x31));
    }

    static void storeTransposed (float* destination, V r0, V r1, V r2, V r3) noexcept
    {
        // The 4 x 4 transpose within each 128-bit half: row j of the low half, then of the high half.
        const auto t0 = _mm256_unpacklo_ps (r0, r1);
        const auto t1 = _mm256_unpacklo_ps (r2, r3);
        const auto t2 = _mm256_unpackhi_ps (r0, r1);
        const auto t3 = _mm256_unpackhi_ps (r2, r3);
        const auto row0 = _mm256_shuffle_ps (t0, t1, _MM_SHUFFLE (1, 0, 1, 0));
        const auto row1 = _mm256_shuffle_ps (t0, t1, _MM_SHUFFLE (3, 2, 3, 2));
        const auto row2 = _mm256_shuffle_ps (t2, t3, _MM_SHUFFLE (1, 0, 1, 0));
        const auto row3 = _mm256_shuffle_ps (t2, t3, _MM_SHUFFLE (3, 2, 3, 2));
        _mm256_storeu_ps (destination, _mm256_permute2f128_ps (row0, row1, 0x20));
        _mm256_storeu_ps (destination + 8, _mm256_permute2f128_ps (row2, row3, 0x20));
        _mm256_storeu_ps (destination + 16, _mm256_permute2f128_ps (row0, row1, 0x31));
        _mm256_storeu_ps (destination + 24, _mm256_permute2f128_ps (row2, row3, 0x31));
    }
};
} // namespace

void forwardTransformAvx2 (const float* x, float* f, float* work, const RealFftTwiddles& twiddles) noexcept
{
    forwardTransform<Avx2Ops> (x, f, work, twiddles);
}

void inverseTransformAvx2 (const float* f, float* x, float* work, const RealFftTwiddles& twiddles) noexcept
{
    inverseTransform<Avx2Ops> (f, x, work, twiddles);
}
} // namespace realfft
