#pragma once

// The steady compressor block for several lanes at once. The detector runs in the scalar
// code's operation order, so its states stay bit-identical; the gain's power is computed as
// exp2 (p log2 x) with polynomials, within a few parts in a million of std::pow. Internal
// linkage only, as in PowerAmpLaneKernel.h.

#include "dsp/CompressorLaneSet.h"
#include "dsp/LaneDispatch.h"

#include <algorithm>
#include <initializer_list>

namespace
{
/** log2 x for finite x > 0 (normal floats). */
template <typename Ops>
typename Ops::V laneLog2 (typename Ops::V x) noexcept
{
    using V = typename Ops::V;
    V mantissa;
    V exponent = Ops::splitExponent (x, mantissa);   // x = mantissa 2^exponent, mantissa in [1, 2)

    // Mantissas above sqrt 2 are halved, so s = (m - 1) / (m + 1) stays within 0.172.
    const V large = Ops::greater (mantissa, Ops::set (1.41421356f));
    mantissa = Ops::select (large, Ops::mul (mantissa, Ops::set (0.5f)), mantissa);
    exponent = Ops::add (exponent, Ops::bitAnd (large, Ops::set (1.0f)));

    const V s = Ops::div (Ops::sub (mantissa, Ops::set (1.0f)), Ops::add (mantissa, Ops::set (1.0f)));
    const V s2 = Ops::mul (s, s);
    V series = Ops::set (1.0f / 9.0f);
    for (const float c : { 1.0f / 7.0f, 1.0f / 5.0f, 1.0f / 3.0f, 1.0f })
        series = Ops::add (Ops::mul (series, s2), Ops::set (c));
    const V log2Mantissa = Ops::mul (Ops::mul (series, s), Ops::set (2.0f / 0.693147181f));
    return Ops::add (exponent, log2Mantissa);
}

/** 2^y for y in -126 .. 0. */
template <typename Ops>
typename Ops::V laneExp2 (typename Ops::V y) noexcept
{
    using V = typename Ops::V;
    const V whole = Ops::round (Ops::max (y, Ops::set (-126.0f)));
    const V f = Ops::mul (Ops::sub (y, whole), Ops::set (0.693147181f));   // |f| <= ln 2 / 2

    V series = Ops::set (1.0f / 5040.0f);
    for (const float c : { 1.0f / 720.0f, 1.0f / 120.0f, 1.0f / 24.0f, 1.0f / 6.0f, 0.5f, 1.0f, 1.0f })
        series = Ops::add (Ops::mul (series, f), Ops::set (c));
    return Ops::scaleByPowerOfTwo (series, whole);
}

/** The kernel: numVectors vectors of lanes side by side. */
struct CompressorLaneKernel
{
    static constexpr int runLength = 64;

    template <typename Ops, int numVectors>
    static void run (CompressorLaneSet& set, float* interleaved, int numSamples) noexcept
    {
        using Set = CompressorLaneSet;
        using V = typename Ops::V;
        struct Lane
        {
            V c, oneMinusC, attack, release, threshold, inverseThreshold, exponent, makeUp, meanSquare, level, gain;
        } lanes[numVectors];

        for (int v = 0; v < numVectors; ++v)
        {
            const auto field = [&] (int f) { return Ops::load (&set.values[f][v * Ops::width]); };
            auto& l = lanes[v];
            l.c = field (Set::averaging);
            l.oneMinusC = Ops::sub (Ops::set (1.0f), l.c);
            l.attack = field (Set::attack);
            l.release = field (Set::release);
            l.threshold = field (Set::threshold);
            l.inverseThreshold = field (Set::inverseThreshold);
            l.exponent = field (Set::exponent);
            l.makeUp = field (Set::makeUp);
            l.meanSquare = field (Set::meanSquare);
            l.level = field (Set::level);
            l.gain = field (Set::gain);
        }

        // The detector is a short recurrence; the gains depend only on its levels. Runs of
        // samples take the levels first, then the gains, whose long polynomial chains of
        // different samples then overlap.
        alignas (64) float levels[runLength * Set::maxLanes];
        const V one = Ops::set (1.0f), zero = Ops::set (0.0f);
        for (int start = 0; start < numSamples; start += runLength)
        {
            const int length = std::min (runLength, numSamples - start);
            float* frames = interleaved + start * Set::maxLanes;

            for (int k = 0; k < length; ++k)
            {
                const float* frame = frames + k * Set::maxLanes;
                for (int v = 0; v < numVectors; ++v)
                {
                    auto& l = lanes[v];
                    const V x = Ops::load (frame + v * Ops::width);
                    l.meanSquare = Ops::add (Ops::mul (Ops::mul (l.c, x), x), Ops::mul (l.oneMinusC, l.meanSquare));
                    const V e = Ops::select (Ops::greater (l.meanSquare, l.level), l.attack, l.release);
                    l.level = Ops::add (Ops::mul (e, l.level), Ops::mul (Ops::sub (one, e), l.meanSquare));
                    Ops::store (levels + k * Set::maxLanes + v * Ops::width, l.level);
                }
            }

            for (int k = 0; k < length; ++k)
            {
                float* frame = frames + k * Set::maxLanes;
                for (int v = 0; v < numVectors; ++v)
                {
                    auto& l = lanes[v];
                    const V x = Ops::load (frame + v * Ops::width);
                    const V level = Ops::load (levels + k * Set::maxLanes + v * Ops::width);

                    // Gain 1 below the threshold and for a level that is not positive (or NaN).
                    const V over = Ops::mul (l.inverseThreshold, level);
                    const V compress = Ops::andNot (Ops::greater (l.threshold, level), Ops::greater (over, zero));
                    const V safeOver = Ops::select (compress, over, one);
                    const V power = laneExp2<Ops> (Ops::mul (l.exponent, laneLog2<Ops> (safeOver)));
                    l.gain = Ops::select (compress, power, one);
                    Ops::store (frame + v * Ops::width, Ops::mul (Ops::mul (l.gain, x), l.makeUp));
                }
            }
        }

        for (int v = 0; v < numVectors; ++v)
        {
            Ops::store (&set.values[Set::meanSquare][v * Ops::width], lanes[v].meanSquare);
            Ops::store (&set.values[Set::level][v * Ops::width], lanes[v].level);
            Ops::store (&set.values[Set::gain][v * Ops::width], lanes[v].gain);
        }
    }
};
} // namespace
