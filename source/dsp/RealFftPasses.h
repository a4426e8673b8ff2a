#pragma once

#include <emmintrin.h>
#include <utility>
#include <xmmintrin.h>

#include "dsp/RealFftTwiddles.h"

/** The passes of the real FFT: a radix-4 Stockham complex FFT of M = N / 2 points on
    split (real array, imaginary array) data, four butterflies per SSE operation, and
    the steps that turn it into a real transform of N points. Inline so that the
    fixed-size transform can have its sizes folded in at compile time. */
namespace realfft
{
struct Split
{
    float* re;
    float* im;
};

struct Vec
{
    __m128 re, im;
};

inline Vec operator+ (Vec a, Vec b) noexcept { return { _mm_add_ps (a.re, b.re), _mm_add_ps (a.im, b.im) }; }
inline Vec operator- (Vec a, Vec b) noexcept { return { _mm_sub_ps (a.re, b.re), _mm_sub_ps (a.im, b.im) }; }

inline Vec operator* (Vec a, Vec w) noexcept
{
    return { _mm_sub_ps (_mm_mul_ps (a.re, w.re), _mm_mul_ps (a.im, w.im)),
             _mm_add_ps (_mm_mul_ps (a.re, w.im), _mm_mul_ps (a.im, w.re)) };
}

inline __m128 reversed (__m128 v) noexcept { return _mm_shuffle_ps (v, v, _MM_SHUFFLE (0, 1, 2, 3)); }

inline Vec loadTwiddle (const float* w) noexcept { return { _mm_load_ps (w), _mm_load_ps (w + 4) }; }
inline Vec broadcastTwiddle (const float* w) noexcept { return { _mm_set1_ps (w[0]), _mm_set1_ps (w[1]) }; }

/** Reads four consecutive complex values from split arrays. */
struct SplitSource
{
    const float* re;
    const float* im;

    Vec load (int index) const noexcept { return { _mm_loadu_ps (re + index), _mm_loadu_ps (im + index) }; }
};

/** Reads four consecutive complex values z[n] = x[2n] + i x[2n + 1] from real samples. */
struct InterleavedSource
{
    const float* x;

    Vec load (int index) const noexcept
    {
        const auto low = _mm_loadu_ps (x + 2 * index);
        const auto high = _mm_loadu_ps (x + 2 * index + 4);
        return { _mm_shuffle_ps (low, high, _MM_SHUFFLE (2, 0, 2, 0)), _mm_shuffle_ps (low, high, _MM_SHUFFLE (3, 1, 3, 1)) };
    }
};

struct SplitSink
{
    Split data;

    void store (int index, Vec v) const noexcept
    {
        _mm_storeu_ps (data.re + index, v.re);
        _mm_storeu_ps (data.im + index, v.im);
    }
};

/** Writes the result of a transform run on swapped parts (the inverse) as real samples:
    x[2n] = the imaginary part, x[2n + 1] = the real part. */
struct SwappedInterleavedSink
{
    float* x;

    void store (int index, Vec v) const noexcept
    {
        _mm_storeu_ps (x + 2 * index, _mm_unpacklo_ps (v.im, v.re));
        _mm_storeu_ps (x + 2 * index + 4, _mm_unpackhi_ps (v.im, v.re));
    }
};

struct Radix4
{
    Vec y0, y1, y2, y3;
};

/** The four-point DFT of (a, b, c, d) with the forward sign. */
inline Radix4 radix4 (Vec a, Vec b, Vec c, Vec d) noexcept
{
    const auto apc = a + c;
    const auto amc = a - c;
    const auto bpd = b + d;
    const auto bmd = b - d;
    return { apc + bpd,
             { _mm_add_ps (amc.re, bmd.im), _mm_sub_ps (amc.im, bmd.re) },
             apc - bpd,
             { _mm_sub_ps (amc.re, bmd.im), _mm_add_ps (amc.im, bmd.re) } };
}

inline void storeTransposed (float* destination, __m128 r0, __m128 r1, __m128 r2, __m128 r3) noexcept
{
    _MM_TRANSPOSE4_PS (r0, r1, r2, r3);
    _mm_storeu_ps (destination, r0);
    _mm_storeu_ps (destination + 4, r1);
    _mm_storeu_ps (destination + 8, r2);
    _mm_storeu_ps (destination + 12, r3);
}

/** The first pass (sub-transform length M, stride 1): vectorised over the butterfly
    index, the four outputs of each butterfly are transposed into place. */
template <typename Source>
inline void firstPass (Source source, Split destination, const float* twiddles, int size) noexcept
{
    const int quarter = size / 4;

    for (int p = 0; p < quarter; p += 4, twiddles += firstPassTwiddlesPerGroup)
    {
        const auto r = radix4 (source.load (p), source.load (p + quarter), source.load (p + 2 * quarter), source.load (p + 3 * quarter));
        const auto y1 = r.y1 * loadTwiddle (twiddles);
        const auto y2 = r.y2 * loadTwiddle (twiddles + 8);
        const auto y3 = r.y3 * loadTwiddle (twiddles + 16);
        storeTransposed (destination.re + 4 * p, r.y0.re, y1.re, y2.re, y3.re);
        storeTransposed (destination.im + 4 * p, r.y0.im, y1.im, y2.im, y3.im);
    }
}

/** A pass of sub-transform length n >= 16 at stride s >= 4 (n s = M), vectorised over
    the stride; one twiddle triple per butterfly group. */
inline void middlePass (SplitSource source, Split destination, const float* twiddles, int size, int n, int s) noexcept
{
    const int quarter = size / 4;
    const SplitSink sink { destination };

    for (int p = 0; p < n / 4; ++p, twiddles += middlePassTwiddlesPerGroup)
    {
        const auto w1 = broadcastTwiddle (twiddles);
        const auto w2 = broadcastTwiddle (twiddles + 2);
        const auto w3 = broadcastTwiddle (twiddles + 4);

        for (int q = 0; q < s; q += 4)
        {
            const int in = q + s * p;
            const int out = q + 4 * s * p;
            const auto r = radix4 (source.load (in), source.load (in + quarter), source.load (in + 2 * quarter), source.load (in + 3 * quarter));
            sink.store (out, r.y0);
            sink.store (out + s, r.y1 * w1);
            sink.store (out + 2 * s, r.y2 * w2);
            sink.store (out + 3 * s, r.y3 * w3);
        }
    }
}

/** The last pass when log2 M is even: four-point DFTs at stride M / 4, no twiddles.
    Reads and writes the same positions, so it may run in place. */
template <typename Sink>
inline void lastPassRadix4 (SplitSource source, Sink sink, int size) noexcept
{
    const int quarter = size / 4;

    for (int q = 0; q < quarter; q += 4)
    {
        const auto r = radix4 (source.load (q), source.load (q + quarter), source.load (q + 2 * quarter), source.load (q + 3 * quarter));
        sink.store (q, r.y0);
        sink.store (q + quarter, r.y1);
        sink.store (q + 2 * quarter, r.y2);
        sink.store (q + 3 * quarter, r.y3);
    }
}

/** The eight-point DFT of a[0..7] with the forward sign: a radix-2 step, then
    four-point DFTs of the sums (even outputs) and of the rotated differences (odd outputs). */
inline void radix8 (const Vec (&a)[8], Vec (&y)[8]) noexcept
{
    const auto root = _mm_set1_ps (0.70710678f);
    const auto d0 = a[0] - a[4];
    const auto d1 = a[1] - a[5];
    const auto d2 = a[2] - a[6];
    const auto d3 = a[3] - a[7];
    const Vec c1 { _mm_mul_ps (_mm_add_ps (d1.re, d1.im), root), _mm_mul_ps (_mm_sub_ps (d1.im, d1.re), root) };
    const Vec c2 { d2.im, _mm_sub_ps (_mm_setzero_ps(), d2.re) };
    const Vec c3 { _mm_mul_ps (_mm_sub_ps (d3.im, d3.re), root), _mm_mul_ps (_mm_add_ps (d3.re, d3.im), _mm_sub_ps (_mm_setzero_ps(), root)) };
    const auto evens = radix4 (a[0] + a[4], a[1] + a[5], a[2] + a[6], a[3] + a[7]);
    const auto odds = radix4 (d0, c1, c2, c3);
    y[0] = evens.y0;
    y[2] = evens.y1;
    y[4] = evens.y2;
    y[6] = evens.y3;
    y[1] = odds.y0;
    y[3] = odds.y1;
    y[5] = odds.y2;
    y[7] = odds.y3;
}

/** The last pass when log2 M is odd: eight-point DFTs at stride M / 8, no twiddles.
    Reads and writes the same positions, so it may run in place. */
template <typename Sink>
inline void lastPassRadix8 (SplitSource source, Sink sink, int size) noexcept
{
    const int eighth = size / 8;

    for (int q = 0; q < eighth; q += 4)
    {
        Vec a[8], y[8];

        for (int j = 0; j < 8; ++j)
            a[j] = source.load (q + j * eighth);

        radix8 (a, y);

        for (int j = 0; j < 8; ++j)
            sink.store (q + j * eighth, y[j]);
    }
}

/** The complex FFT of `size` points (16 or more): the first pass writes into `first`,
    the middle passes alternate between `first` and `second`, and the last pass (radix 4
    or 8) writes into the sink. A non-zero FixedSize is the size known at compile time. */
template <int FixedSize, typename Source, typename Sink>
inline void complexTransform (Source source, Split first, Split second, Sink sink, const RealFftTwiddles& twiddles) noexcept
{
    const int size = FixedSize != 0 ? FixedSize : twiddles.getComplexSize();
    firstPass (source, first, twiddles.getFirstPass(), size);

    const float* middleTwiddles = twiddles.getMiddlePasses();
    int n = size / 4;

    for (; n > 8; n /= 4)
    {
        middlePass ({ first.re, first.im }, second, middleTwiddles, size, n, size / n);
        middleTwiddles += middlePassTwiddlesPerGroup * (n / 4);
        std::swap (first, second);
    }

    if (n == 4)
        lastPassRadix4 ({ first.re, first.im }, sink, size);
    else
        lastPassRadix8 ({ first.re, first.im }, sink, size);
}

/** Turns the spectrum Z of z[n] = x[2n] + i x[2n + 1] into the packed spectrum of x.
    May run in place (z.re == f, z.im == f + M). */
inline void realSpectrumFromComplex (Split z, float* f, const RealFftTwiddles& twiddles, int size) noexcept
{
    const float* wRe = twiddles.getRealRe();
    const float* wIm = twiddles.getRealIm();
    const float z0re = z.re[0];
    const float z0im = z.im[0];
    const auto half = _mm_set1_ps (0.5f);

    for (int k = 1; k <= size / 2; k += 4)
    {
        const int mirror = size - k - 3;
        const Vec a { _mm_loadu_ps (z.re + k), _mm_loadu_ps (z.im + k) };
        const Vec b { reversed (_mm_loadu_ps (z.re + mirror)), reversed (_mm_loadu_ps (z.im + mirror)) };
        const Vec even { _mm_mul_ps (_mm_add_ps (a.re, b.re), half), _mm_mul_ps (_mm_sub_ps (a.im, b.im), half) };
        const Vec odd { _mm_mul_ps (_mm_add_ps (a.im, b.im), half), _mm_mul_ps (_mm_sub_ps (b.re, a.re), half) };
        const auto t = odd * Vec { _mm_load_ps (wRe + k - 1), _mm_load_ps (wIm + k - 1) };
        const auto sum = even + t;
        const auto difference = even - t;
        _mm_storeu_ps (f + k, sum.re);
        _mm_storeu_ps (f + size + k, _mm_sub_ps (_mm_setzero_ps(), sum.im));
        _mm_storeu_ps (f + mirror, reversed (difference.re));
        _mm_storeu_ps (f + size + mirror, reversed (difference.im));
    }

    f[0] = z0re + z0im;
    f[size] = z0re - z0im;
}

/** Turns a packed spectrum of N points into the spectrum of z[n] = x[2n] + i x[2n + 1],
    multiplied by 2 `scale`; with scale = 1 / N an unscaled inverse complex FFT of M
    points then gives z itself. */
inline void complexFromRealSpectrum (const float* f, Split z, const RealFftTwiddles& twiddles, int size, float scale) noexcept
{
    const float* wRe = twiddles.getRealRe();
    const float* wIm = twiddles.getRealIm();
    const auto factor = _mm_set1_ps (scale);

    for (int k = 1; k <= size / 2; k += 4)
    {
        const int mirror = size - k - 3;
        const auto aRe = _mm_loadu_ps (f + k);
        const auto aMinusIm = _mm_loadu_ps (f + size + k);
        const auto bRe = reversed (_mm_loadu_ps (f + mirror));
        const auto bMinusIm = reversed (_mm_loadu_ps (f + size + mirror));
        const Vec even { _mm_mul_ps (_mm_add_ps (aRe, bRe), factor), _mm_mul_ps (_mm_sub_ps (bMinusIm, aMinusIm), factor) };
        const Vec difference { _mm_mul_ps (_mm_sub_ps (aRe, bRe), factor), _mm_mul_ps (_mm_add_ps (aMinusIm, bMinusIm), _mm_sub_ps (_mm_setzero_ps(), factor)) };
        const auto odd = difference * Vec { _mm_load_ps (wRe + k - 1), _mm_sub_ps (_mm_setzero_ps(), _mm_load_ps (wIm + k - 1)) };
        _mm_storeu_ps (z.re + k, _mm_sub_ps (even.re, odd.im));
        _mm_storeu_ps (z.im + k, _mm_add_ps (even.im, odd.re));
        _mm_storeu_ps (z.re + mirror, reversed (_mm_add_ps (even.re, odd.im)));
        _mm_storeu_ps (z.im + mirror, reversed (_mm_sub_ps (odd.re, even.im)));
    }

    const float dc = f[0];
    const float nyquist = f[size];
    z.re[0] = (dc + nyquist) * scale;
    z.im[0] = (dc - nyquist) * scale;
}

/** The unscaled forward transform of N = 2 M real samples x into the packed spectrum f,
    using `work` (scratchLength (N) floats) as scratch; x and f must not overlap. */
template <int FixedSize = 0>
inline void forwardTransform (const float* x, float* f, float* work, const RealFftTwiddles& twiddles) noexcept
{
    const int size = FixedSize != 0 ? FixedSize : twiddles.getComplexSize();
    const Split output { f, f + size };
    complexTransform<FixedSize> (InterleavedSource { x }, output, Split { work, work + size + scratchGap }, SplitSink { output }, twiddles);
    realSpectrumFromComplex (output, f, twiddles, size);
}

/** The inverse transform of the packed spectrum f into x, divided by N; x may be f.
    The complex inverse is the forward transform with real and imaginary parts swapped;
    the buffers are chosen so that the last pass reads the scratch and writes x. */
template <int FixedSize = 0>
inline void inverseTransform (const float* f, float* x, float* work, const RealFftTwiddles& twiddles) noexcept
{
    const int size = FixedSize != 0 ? FixedSize : twiddles.getComplexSize();
    const Split scratch { work, work + size + scratchGap };
    const Split output { x, x + size };
    const bool evenMiddlePasses = twiddles.getMiddlePassCount() % 2 == 0;
    const auto spectrum = evenMiddlePasses ? output : scratch;
    const auto other = evenMiddlePasses ? scratch : output;
    complexFromRealSpectrum (f, spectrum, twiddles, size, 1.0f / static_cast<float> (2 * size));
    complexTransform<FixedSize> (SplitSource { spectrum.im, spectrum.re }, Split { other.im, other.re }, Split { spectrum.im, spectrum.re },
                                 SwappedInterleavedSink { x }, twiddles);
}
} // namespace realfft
