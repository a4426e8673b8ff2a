#pragma once

#include <emmintrin.h>
#include <utility>
#include <xmmintrin.h>

#include "dsp/RealFftTwiddles.h"

/** The passes of the real FFT: a radix-4 Stockham complex FFT of M = N / 2 points on
    split (real array, imaginary array) data, one butterfly per vector lane, and the steps
    that turn it into a real transform of N points. Written once over a small vector
    interface (Ops: SseOps here, four lanes; the AVX2 file's, eight lanes); every lane runs
    the same operations in the same order, so every width gives the same values. A pass
    at stride 4 takes two butterfly groups a vector with eight lanes. Internal linkage only:
    the translation units that include this are compiled with different instruction sets,
    and the fixed-size transform has its sizes folded in at compile time. */
namespace realfft
{
namespace
{
struct Split
{
    float* re;
    float* im;
};

/** Four lanes (SSE). */
struct SseOps
{
    using V = __m128;
    static constexpr int width = 4;

    static V load (const float* p) noexcept { return _mm_loadu_ps (p); }
    static void store (float* p, V v) noexcept { _mm_storeu_ps (p, v); }
    static V set (float value) noexcept { return _mm_set1_ps (value); }
    static V zero() noexcept { return _mm_setzero_ps(); }
    static V add (V a, V b) noexcept { return _mm_add_ps (a, b); }
    static V sub (V a, V b) noexcept { return _mm_sub_ps (a, b); }
    static V mul (V a, V b) noexcept { return _mm_mul_ps (a, b); }
    static V reversed (V v) noexcept { return _mm_shuffle_ps (v, v, _MM_SHUFFLE (0, 1, 2, 3)); }

    /** Lanes j of the four-butterfly twiddle groups from `groups` on, at `offset` in a group. */
    static V firstPassTwiddle (const float* groups, int offset) noexcept { return _mm_loadu_ps (groups + offset); }

    /** x[0 .. 7] split into its even and its odd samples. */
    static void deinterleave (const float* x, V& even, V& odd) noexcept
    {
        const auto low = _mm_loadu_ps (x);
        const auto high = _mm_loadu_ps (x + 4);
        even = _mm_shuffle_ps (low, high, _MM_SHUFFLE (2, 0, 2, 0));
        odd = _mm_shuffle_ps (low, high, _MM_SHUFFLE (3, 1, 3, 1));
    }

    /** x[2n] = first[n], x[2n + 1] = second[n]. */
    static void interleave (float* x, V first, V second) noexcept
    {
        _mm_storeu_ps (x, _mm_unpacklo_ps (first, second));
        _mm_storeu_ps (x + 4, _mm_unpackhi_ps (first, second));
    }

    /** destination[4 j + m] = r_m[j]. */
    static void storeTransposed (float* destination, V r0, V r1, V r2, V r3) noexcept
    {
        _MM_TRANSPOSE4_PS (r0, r1, r2, r3);
        _mm_storeu_ps (destination, r0);
        _mm_storeu_ps (destination + 4, r1);
        _mm_storeu_ps (destination + 8, r2);
        _mm_storeu_ps (destination + 12, r3);
    }
};

template <typename Ops>
struct Vec
{
    typename Ops::V re, im;

    friend Vec operator+ (Vec a, Vec b) noexcept { return { Ops::add (a.re, b.re), Ops::add (a.im, b.im) }; }
    friend Vec operator- (Vec a, Vec b) noexcept { return { Ops::sub (a.re, b.re), Ops::sub (a.im, b.im) }; }
    friend Vec operator* (Vec a, Vec w) noexcept
    {
        return { Ops::sub (Ops::mul (a.re, w.re), Ops::mul (a.im, w.im)), Ops::add (Ops::mul (a.re, w.im), Ops::mul (a.im, w.re)) };
    }
};

template <typename Ops>
Vec<Ops> broadcastTwiddle (const float* w) noexcept
{
    return { Ops::set (w[0]), Ops::set (w[1]) };
}

/** Reads consecutive complex values from split arrays. */
struct SplitSource
{
    const float* re;
    const float* im;

    template <typename Ops>
    Vec<Ops> load (int index) const noexcept { return { Ops::load (re + index), Ops::load (im + index) }; }
};

/** Reads consecutive complex values z[n] = x[2n] + i x[2n + 1] from real samples. */
struct InterleavedSource
{
    const float* x;

    template <typename Ops>
    Vec<Ops> load (int index) const noexcept
    {
        Vec<Ops> v;
        Ops::deinterleave (x + 2 * index, v.re, v.im);
        return v;
    }
};

struct SplitSink
{
    Split data;

    template <typename Ops>
    void store (int index, Vec<Ops> v) const noexcept
    {
        Ops::store (data.re + index, v.re);
        Ops::store (data.im + index, v.im);
    }
};

/** Writes the result of a transform run on swapped parts (the inverse) as real samples:
    x[2n] = the imaginary part, x[2n + 1] = the real part. */
struct SwappedInterleavedSink
{
    float* x;

    template <typename Ops>
    void store (int index, Vec<Ops> v) const noexcept { Ops::interleave (x + 2 * index, v.im, v.re); }
};

template <typename Ops>
struct Radix4
{
    Vec<Ops> y0, y1, y2, y3;
};

/** The four-point DFT of (a, b, c, d) with the forward sign. */
template <typename Ops>
Radix4<Ops> radix4 (Vec<Ops> a, Vec<Ops> b, Vec<Ops> c, Vec<Ops> d) noexcept
{
    const auto apc = a + c;
    const auto amc = a - c;
    const auto bpd = b + d;
    const auto bmd = b - d;
    return { apc + bpd,
             { Ops::add (amc.re, bmd.im), Ops::sub (amc.im, bmd.re) },
             apc - bpd,
             { Ops::sub (amc.re, bmd.im), Ops::add (amc.im, bmd.re) } };
}

/** The first pass (sub-transform length M, stride 1): vectorised over the butterfly
    index, the four outputs of each butterfly are transposed into place. */
template <typename Ops, typename Source>
void firstPass (Source source, Split destination, const float* twiddles, int size) noexcept
{
    const int quarter = size / 4;
    const auto twiddle = [&] (int offset) { return Vec<Ops> { Ops::firstPassTwiddle (twiddles, offset), Ops::firstPassTwiddle (twiddles, offset + 4) }; };

    for (int p = 0; p < quarter; p += Ops::width, twiddles += firstPassTwiddlesPerGroup * Ops::width / 4)
    {
        const auto r = radix4<Ops> (source.template load<Ops> (p), source.template load<Ops> (p + quarter),
                                    source.template load<Ops> (p + 2 * quarter), source.template load<Ops> (p + 3 * quarter));
        const auto y1 = r.y1 * twiddle (0);
        const auto y2 = r.y2 * twiddle (8);
        const auto y3 = r.y3 * twiddle (16);
        Ops::storeTransposed (destination.re + 4 * p, r.y0.re, y1.re, y2.re, y3.re);
        Ops::storeTransposed (destination.im + 4 * p, r.y0.im, y1.im, y2.im, y3.im);
    }
}

/** A pass of sub-transform length n >= 16 at stride s >= 4 (n s = M), vectorised over
    the stride; one twiddle triple per butterfly group. */
template <typename Ops>
void middlePass (SplitSource source, Split destination, const float* twiddles, int size, int n, int s) noexcept
{
    const int quarter = size / 4;
    const SplitSink sink { destination };

    for (int p = 0; p < n / 4; ++p, twiddles += middlePassTwiddlesPerGroup)
    {
        const auto w1 = broadcastTwiddle<Ops> (twiddles);
        const auto w2 = broadcastTwiddle<Ops> (twiddles + 2);
        const auto w3 = broadcastTwiddle<Ops> (twiddles + 4);

        for (int q = 0; q < s; q += Ops::width)
        {
            const int in = q + s * p;
            const int out = q + 4 * s * p;
            const auto r = radix4<Ops> (source.load<Ops> (in), source.load<Ops> (in + quarter), source.load<Ops> (in + 2 * quarter),
                                        source.load<Ops> (in + 3 * quarter));
            sink.store (out, r.y0);
            sink.store (out + s, r.y1 * w1);
            sink.store (out + 2 * s, r.y2 * w2);
            sink.store (out + 3 * s, r.y3 * w3);
        }
    }
}

/** The middle pass at stride 4 with eight lanes: two butterfly groups a vector (lanes 0-3
    group p, lanes 4-7 group p + 1), whose inputs lie side by side and whose outputs lie 16
    values apart. Ops provides pairTwiddle and storeHalves. */
template <typename Ops>
void middlePassStride4 (SplitSource source, Split destination, const float* twiddles, int size, int n) noexcept
{
    using V = Vec<Ops>;
    const int quarter = size / 4;
    const auto store = [&] (int index, V v) {
        Ops::storeHalves (destination.re + index, destination.re + index + 16, v.re);
        Ops::storeHalves (destination.im + index, destination.im + index + 16, v.im);
    };

    for (int p = 0; p < n / 4; p += 2, twiddles += 2 * middlePassTwiddlesPerGroup)
    {
        const auto twiddle = [&] (int offset) {
            const float* w = twiddles + offset;
            return V { Ops::pairTwiddle (w[0], w[middlePassTwiddlesPerGroup]), Ops::pairTwiddle (w[1], w[middlePassTwiddlesPerGroup + 1]) };
        };
        const auto w1 = twiddle (0);
        const auto w2 = twiddle (2);
        const auto w3 = twiddle (4);
        const int in = 4 * p;
        const int out = 16 * p;
        const auto r = radix4<Ops> (source.load<Ops> (in), source.load<Ops> (in + quarter), source.load<Ops> (in + 2 * quarter),
                                    source.load<Ops> (in + 3 * quarter));
        store (out, r.y0);
        store (out + 4, r.y1 * w1);
        store (out + 8, r.y2 * w2);
        store (out + 12, r.y3 * w3);
    }
}

/** The last pass when log2 M is even: four-point DFTs at stride M / 4, no twiddles.
    Reads and writes the same positions, so it may run in place. */
template <typename Ops, typename Sink>
void lastPassRadix4 (SplitSource source, Sink sink, int size) noexcept
{
    const int quarter = size / 4;

    for (int q = 0; q < quarter; q += Ops::width)
    {
        const auto r = radix4<Ops> (source.load<Ops> (q), source.load<Ops> (q + quarter), source.load<Ops> (q + 2 * quarter),
                                    source.load<Ops> (q + 3 * quarter));
        sink.store (q, r.y0);
        sink.store (q + quarter, r.y1);
        sink.store (q + 2 * quarter, r.y2);
        sink.store (q + 3 * quarter, r.y3);
    }
}

/** The eight-point DFT of a[0..7] with the forward sign: a radix-2 step, then
    four-point DFTs of the sums (even outputs) and of the rotated differences (odd outputs). */
template <typename Ops>
void radix8 (const Vec<Ops> (&a)[8], Vec<Ops> (&y)[8]) noexcept
{
    const auto root = Ops::set (0.70710678f);
    const auto d0 = a[0] - a[4];
    const auto d1 = a[1] - a[5];
    const auto d2 = a[2] - a[6];
    const auto d3 = a[3] - a[7];
    const Vec<Ops> c1 { Ops::mul (Ops::add (d1.re, d1.im), root), Ops::mul (Ops::sub (d1.im, d1.re), root) };
    const Vec<Ops> c2 { d2.im, Ops::sub (Ops::zero(), d2.re) };
    const Vec<Ops> c3 { Ops::mul (Ops::sub (d3.im, d3.re), root), Ops::mul (Ops::add (d3.re, d3.im), Ops::sub (Ops::zero(), root)) };
    const auto evens = radix4<Ops> (a[0] + a[4], a[1] + a[5], a[2] + a[6], a[3] + a[7]);
    const auto odds = radix4<Ops> (d0, c1, c2, c3);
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
template <typename Ops, typename Sink>
void lastPassRadix8 (SplitSource source, Sink sink, int size) noexcept
{
    const int eighth = size / 8;

    for (int q = 0; q < eighth; q += Ops::width)
    {
        Vec<Ops> a[8], y[8];

        for (int j = 0; j < 8; ++j)
            a[j] = source.load<Ops> (q + j * eighth);

        radix8<Ops> (a, y);

        for (int j = 0; j < 8; ++j)
            sink.store (q + j * eighth, y[j]);
    }
}

/** The complex FFT of `size` points (16 or more; with eight-lane Ops, 64 or more): the
    first pass writes into `first`, the middle passes alternate between `first` and
    `second`, and the last pass (radix 4 or 8) writes into the sink. A non-zero FixedSize
    is the size known at compile time. */
template <typename Ops, int FixedSize, typename Source, typename Sink>
void complexTransform (Source source, Split first, Split second, Sink sink, const RealFftTwiddles& twiddles) noexcept
{
    const int size = FixedSize != 0 ? FixedSize : twiddles.getComplexSize();
    firstPass<Ops> (source, first, twiddles.getFirstPass(), size);

    const float* middleTwiddles = twiddles.getMiddlePasses();
    int n = size / 4;

    for (; n > 8; n /= 4)
    {
        const int s = size / n;
        if constexpr (Ops::width == 8)
            if (s == 4)
            {
                middlePassStride4<Ops> ({ first.re, first.im }, second, middleTwiddles, size, n);
                middleTwiddles += middlePassTwiddlesPerGroup * (n / 4);
                std::swap (first, second);
                continue;
            }
        middlePass<Ops> ({ first.re, first.im }, second, middleTwiddles, size, n, s);
        middleTwiddles += middlePassTwiddlesPerGroup * (n / 4);
        std::swap (first, second);
    }

    if (n == 4)
        lastPassRadix4<Ops> ({ first.re, first.im }, sink, size);
    else
        lastPassRadix8<Ops> ({ first.re, first.im }, sink, size);
}

/** Turns the spectrum Z of z[n] = x[2n] + i x[2n + 1] into the packed spectrum of x.
    May run in place (z.re == f, z.im == f + M). */
template <typename Ops>
void realSpectrumFromComplex (Split z, float* f, const RealFftTwiddles& twiddles, int size) noexcept
{
    using V = Vec<Ops>;
    const float* wRe = twiddles.getRealRe();
    const float* wIm = twiddles.getRealIm();
    const float z0re = z.re[0];
    const float z0im = z.im[0];
    const auto half = Ops::set (0.5f);

    for (int k = 1; k <= size / 2; k += Ops::width)
    {
        const int mirror = size - k - (Ops::width - 1);
        const V a { Ops::load (z.re + k), Ops::load (z.im + k) };
        const V b { Ops::reversed (Ops::load (z.re + mirror)), Ops::reversed (Ops::load (z.im + mirror)) };
        const V even { Ops::mul (Ops::add (a.re, b.re), half), Ops::mul (Ops::sub (a.im, b.im), half) };
        const V odd { Ops::mul (Ops::add (a.im, b.im), half), Ops::mul (Ops::sub (b.re, a.re), half) };
        const auto t = odd * V { Ops::load (wRe + k - 1), Ops::load (wIm + k - 1) };
        const auto sum = even + t;
        const auto difference = even - t;
        Ops::store (f + k, sum.re);
        Ops::store (f + size + k, Ops::sub (Ops::zero(), sum.im));
        Ops::store (f + mirror, Ops::reversed (difference.re));
        Ops::store (f + size + mirror, Ops::reversed (difference.im));
    }

    f[0] = z0re + z0im;
    f[size] = z0re - z0im;
}

/** Turns a packed spectrum of N points into the spectrum of z[n] = x[2n] + i x[2n + 1],
    multiplied by 2 `scale`; with scale = 1 / N an unscaled inverse complex FFT of M
    points then gives z itself. */
template <typename Ops>
void complexFromRealSpectrum (const float* f, Split z, const RealFftTwiddles& twiddles, int size, float scale) noexcept
{
    using V = Vec<Ops>;
    const float* wRe = twiddles.getRealRe();
    const float* wIm = twiddles.getRealIm();
    const auto factor = Ops::set (scale);

    for (int k = 1; k <= size / 2; k += Ops::width)
    {
        const int mirror = size - k - (Ops::width - 1);
        const auto aRe = Ops::load (f + k);
        const auto aMinusIm = Ops::load (f + size + k);
        const auto bRe = Ops::reversed (Ops::load (f + mirror));
        const auto bMinusIm = Ops::reversed (Ops::load (f + size + mirror));
        const V even { Ops::mul (Ops::add (aRe, bRe), factor), Ops::mul (Ops::sub (bMinusIm, aMinusIm), factor) };
        const V difference { Ops::mul (Ops::sub (aRe, bRe), factor), Ops::mul (Ops::add (aMinusIm, bMinusIm), Ops::sub (Ops::zero(), factor)) };
        const auto odd = difference * V { Ops::load (wRe + k - 1), Ops::sub (Ops::zero(), Ops::load (wIm + k - 1)) };
        Ops::store (z.re + k, Ops::sub (even.re, odd.im));
        Ops::store (z.im + k, Ops::add (even.im, odd.re));
        Ops::store (z.re + mirror, Ops::reversed (Ops::add (even.re, odd.im)));
        Ops::store (z.im + mirror, Ops::reversed (Ops::sub (odd.re, even.im)));
    }

    const float dc = f[0];
    const float nyquist = f[size];
    z.re[0] = (dc + nyquist) * scale;
    z.im[0] = (dc - nyquist) * scale;
}

/** The unscaled forward transform of N = 2 M real samples x into the packed spectrum f,
    using `work` (scratchLength (N) floats) as scratch; x and f must not overlap. */
template <typename Ops = SseOps, int FixedSize = 0>
void forwardTransform (const float* x, float* f, float* work, const RealFftTwiddles& twiddles) noexcept
{
    const int size = FixedSize != 0 ? FixedSize : twiddles.getComplexSize();
    const Split output { f, f + size };
    complexTransform<Ops, FixedSize> (InterleavedSource { x }, output, Split { work, work + size + scratchGap }, SplitSink { output }, twiddles);
    realSpectrumFromComplex<Ops> (output, f, twiddles, size);
}

/** The inverse transform of the packed spectrum f into x, divided by N; x may be f.
    The complex inverse is the forward transform with real and imaginary parts swapped;
    the buffers are chosen so that the last pass reads the scratch and writes x. */
template <typename Ops = SseOps, int FixedSize = 0>
void inverseTransform (const float* f, float* x, float* work, const RealFftTwiddles& twiddles) noexcept
{
    const int size = FixedSize != 0 ? FixedSize : twiddles.getComplexSize();
    const Split scratch { work, work + size + scratchGap };
    const Split output { x, x + size };
    const bool evenMiddlePasses = twiddles.getMiddlePassCount() % 2 == 0;
    const auto spectrum = evenMiddlePasses ? output : scratch;
    const auto other = evenMiddlePasses ? scratch : output;
    complexFromRealSpectrum<Ops> (f, spectrum, twiddles, size, 1.0f / static_cast<float> (2 * size));
    complexTransform<Ops, FixedSize> (SplitSource { spectrum.im, spectrum.re }, Split { other.im, other.re }, Split { spectrum.im, spectrum.re },
                                      SwappedInterleavedSink { x }, twiddles);
}
} // namespace
} // namespace realfft
