/*
 * Computes a cabinet's impulses from a parametric model instead of recordings. For each
 * microphone, side, position and term, a magnitude curve in decibels is summed from simple filters
 * and bumps, turned into a minimum-phase spectrum, delayed, and transformed into a faded impulse.
 * Worker threads share one read-only synthesiser and fill separate blocks. After they join, a
 * single gain scales the whole set, and the body builder encodes the blocks in index order.
 */
#include "dsp/CabinetSynthesis.h"

#include "dsp/CabinetData.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <thread>

namespace
{
using Complex = std::complex<double>;

constexpr double sampleRate = 96000.0;
constexpr int fftOrder = 12;
// Bins are 96000 / 4096 = 23.4375 Hz apart. The size must stay a power of two for transform and be
// no shorter than a block.
constexpr int fftSize = 1 << fftOrder;
constexpr int fadeLength = 256;
constexpr double pi = 3.14159265358979323846;

/** In-place radix-2 transform; the inverse is scaled by 1 / size. */
void transform (std::vector<Complex>& data, bool inverse)
{
    const int n = static_cast<int> (data.size());
    // Reorders the data by bit-reversed index, with j counting in reversed bits: for 8 values, i =
    // 1 pairs with j = 4. Swapping only when i < j keeps a pair from being swapped back.
    for (int i = 1, j = 0; i < n; ++i)
    {
        int bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (data[static_cast<size_t> (i)], data[static_cast<size_t> (j)]);
    }

    for (int length = 2; length <= n; length <<= 1)
    {
        const double angle = (inverse ? 2.0 : -2.0) * pi / length;
        const Complex step (std::cos (angle), std::sin (angle));
        for (int start = 0; start < n; start += length)
        {
            Complex w (1.0, 0.0);
            for (int k = 0; k < length / 2; ++k)
            {
                auto& a = data[static_cast<size_t> (start + k)];
                auto& b = data[static_cast<size_t> (start + k + length / 2)];
                const Complex t = b * w;
                // b is written first because it needs the old value of a.
                b = a - t;
                a += t;
                w *= step;
            }
        }
    }

    if (inverse)
        for (auto& value : data)
            value /= static_cast<double> (n);
}

/** A small linear congruential generator, so the breakup pattern never depends on a library. */
class PatternGenerator
{
public:
    explicit PatternGenerator (juce::uint32 seed) : state (seed) {}

    double next() noexcept
    {
        state = state * 1664525u + 1013904223u;
        // Uses the upper 24 bits, since the low bits of such a generator repeat quickly; the
        // result is at least 0 and below 1.
        return static_cast<double> (state >> 8) / 16777216.0;
    }

private:
    juce::uint32 state;
};

// A bell over log frequency: one width away from the centre, 1/e of the gain is left, so a 6 dB
// bump falls to about 2.2 dB. f must be above zero.
double bumpDb (double f, const ResponseBump& bump) noexcept
{
    const double octaves = std::log2 (f / bump.frequency) / bump.widthOctaves;
    return bump.gainDb * std::exp (-octaves * octaves);
}

// Second-order high-pass response; at the corner it equals 20 log10 (q), about -3.1 dB for q =
// 0.7.
double highPass2Db (double f, double corner, double q) noexcept
{
    const double ratio = f / corner;
    const double real = 1.0 - ratio * ratio;
    const double imag = ratio / q;
    return 20.0 * std::log10 (ratio * ratio) - 10.0 * std::log10 (real * real + imag * imag);
}

// Butterworth-style slope: -3 dB at the corner for any order, then about 6 dB per octave times the
// order. Order 2 gives -12.3 dB one octave up.
double lowPassDb (double f, double corner, double order) noexcept
{
    return -10.0 * std::log10 (1.0 + std::pow (f / corner, 2.0 * order));
}

double lowCut1Db (double f, double corner) noexcept
{
    return -10.0 * std::log10 (1.0 + (corner / f) * (corner / f));
}

// Field order matters, as places are built by position from microphone, side, position and term.
struct BlockPlace
{
    int microphone, side, position, term;
};

// Holds the model by reference, so the model must outlive it. After construction nothing changes,
// which lets several threads call impulse on one object.
class CabinetSynthesiser
{
public:
    explicit CabinetSynthesiser (const CabinetModel& m) : model (m)
    {
        PatternGenerator pattern (model.seed);
        for (int i = 0; i < model.breakupModes; ++i)
        {
            // Spreads the modes evenly over log frequency from 1500 to 5000 Hz; a draw of 0.5
            // gives about 2739 Hz. Each mode takes its draws in the order frequency, depth, width,
            // and changing that order changes the pattern for a given seed.
            const double frequency = 1500.0 * std::pow (5000.0 / 1500.0, pattern.next());
            // Alternating signs make peaks and dips take turns, each with 50 to 100 % of the
            // model's depth.
            const double sign = (i % 2 == 0) ? 1.0 : -1.0;
            const double depth = model.breakupDepthDb * (0.5 + 0.5 * pattern.next());
            breakup.push_back ({ frequency, sign * depth, 0.05 + 0.07 * pattern.next() });
        }
    }

    std::array<float, cabinet::blockSamples> impulse (const BlockPlace& place) const
    {
        std::vector<Complex> spectrum (static_cast<size_t> (fftSize));
        for (int k = 0; k <= fftSize / 2; ++k)
        {
            // Bin 0 borrows the frequency of bin 1, because the curves take logarithms of f and
            // divide by it.
            const double f = std::max (k, 1) * sampleRate / fftSize;
            const double db = std::max (-140.0, magnitudeDb (f, place));
            // Decibels become natural logarithms for the later exp: -20 dB is stored as -2.303,
            // which gives 0.1.
            spectrum[static_cast<size_t> (k)] = Complex (db * std::log (10.0) / 20.0, 0.0);
        }
        // Mirrors the lower half, as makeMinimumPhase needs an even spectrum to get a real
        // cepstrum.
        for (int k = fftSize / 2 + 1; k < fftSize; ++k)
            spectrum[static_cast<size_t> (k)] = spectrum[static_cast<size_t> (fftSize - k)];

        // The order is fixed: this step takes log magnitudes, while addPlacement multiplies the
        // linear spectrum it leaves behind.
        makeMinimumPhase (spectrum);
        addPlacement (spectrum, place);
        transform (spectrum, true);

        std::array<float, cabinet::blockSamples> samples {};
        // The back side is inverted, as the rear of a cone moves air in the opposite sense.
        const double polarity = place.side == 0 ? -1.0 : 1.0;
        for (int i = 0; i < cabinet::blockSamples; ++i)
        {
            const int fromEnd = cabinet::blockSamples - 1 - i;
            // A half cosine over the last 256 samples avoids a step where the 4096-point response
            // is cut: the gain is 1 up to sample 1735, 0.5 at 1863 and 0 at 1991.
            const double fade = fromEnd < fadeLength ? 0.5 - 0.5 * std::cos (pi * fromEnd / fadeLength) : 1.0;
            samples[static_cast<size_t> (i)] = static_cast<float> (polarity * fade * spectrum[static_cast<size_t> (i)].real());
        }
        return samples;
    }

private:
    // Contributions in decibels add up, which multiplies the underlying responses. f must be above
    // zero.
    double magnitudeDb (double f, const BlockPlace& place) const
    {
        const auto& mic = model.microphones[static_cast<size_t> (place.microphone)];
        const double d = positionDistance (place.position);
        const double c = positionCentre (place.position);
        const bool back = place.side == 0;

        double db = highPass2Db (f, model.boxResonanceHz, model.boxQ);
        for (const auto& mode : model.panelModes)
            db += bumpDb (f, mode) * (back ? 1.6 : 1.0);

        // Works on a copy because the model is shared; the gain runs from 40 % at c = 0 to 100 %
        // at c = 1.
        ResponseBump presence = model.conePresence;
        presence.gainDb *= 0.4 + 0.6 * c;
        db += bumpDb (f, presence);
        for (const auto& mode : breakup)
            db += bumpDb (f, mode) * (0.5 + 0.5 * c);

        // Moves from the edge to the cone corner with c and drops by 10 % at d = 1: corners of
        // 3000 and 5000 Hz with c = d = 1 give 4500 Hz.
        const double rollOff = (model.edgeRollOffHz + (model.coneRollOffHz - model.edgeRollOffHz) * c) * (1.0 - 0.1 * d);
        db += lowPassDb (f, rollOff, 8.0) + lowPassDb (f, 2.2 * rollOff, 2.0);

        db += lowCut1Db (f, mic.lowCutHz) + lowPassDb (f, mic.highCutHz, 2.0);
        db += bumpDb (f, mic.presence) + bumpDb (f, mic.body);
        // A bass lift that halves, in decibels, at 180 Hz; at d = 1 only 15 % of it remains.
        db += mic.proximityDb * (1.0 - 0.85 * d) / (1.0 + (f / 180.0) * (f / 180.0));
        db -= 6.0 * d;

        if (back)
            db += lowPassDb (f, model.backCutHz, 4.0) - 4.0 + bumpDb (f, { model.boxResonanceHz * 1.3, 4.0, 0.5 });

        return db + termDb (f, place.term);
    }

    static double termDb (double f, int term) noexcept
    {
        switch (term)
        {
            // The squared and cubed terms start 30 and 36 dB down and are band-limited on top of
            // the full response of their place.
            case 1:  return -30.0 + highPass2Db (f, 150.0, 0.7) + lowPassDb (f, 2500.0, 4.0);
            case 2:  return -36.0 + highPass2Db (f, 100.0, 0.7) + lowPassDb (f, 3500.0, 4.0);
            default: return 0.0;
        }
    }

    /** Replaces a log-magnitude spectrum by the minimum-phase spectrum of that magnitude. */
    static void makeMinimumPhase (std::vector<Complex>& spectrum)
    {
        // The inverse transform of the log magnitude is the real cepstrum.
        transform (spectrum, true);
        for (int n = 1; n < fftSize; ++n)
        {
            auto& value = spectrum[static_cast<size_t> (n)];
            // Folds the cepstrum onto positive times: 1 to 2047 are doubled, 2048 is kept and the
            // rest cleared. The even part stays the same, so the magnitude survives and the phase
            // becomes the minimum one.
            value = n < fftSize / 2 ? 2.0 * value.real() : (n == fftSize / 2 ? Complex (value.real(), 0.0) : Complex());
        }
        spectrum[0] = Complex (spectrum[0].real(), 0.0);
        transform (spectrum, false);
        for (auto& value : spectrum)
            value = std::exp (value);
    }

    /** Delay of the direct sound and, at the far positions, a darker floor reflection. */
    void addPlacement (std::vector<Complex>& spectrum, const BlockPlace& place) const
    {
        const double d = positionDistance (place.position);
        // The back side arrives 12 samples later, 0.125 ms at 96 kHz.
        const double delay = model.closeDelaySamples + d * model.farExtraDelaySamples + (place.side == 0 ? 12.0 : 0.0);
        for (int k = 0; k < fftSize; ++k)
        {
            // Bins above the half are negative frequencies: 4095 counts as -1 and gets the
            // conjugate factor of bin 1, as a real signal needs.
            const int signedBin = k <= fftSize / 2 ? k : k - fftSize;
            const double omega = 2.0 * pi * signedBin / fftSize;
            const double f = std::abs (signedBin) * sampleRate / fftSize;
            // Scaled by d, so d = 0 leaves only the direct sound. The reflection is halved at 2500
            // Hz, and its delay counts from the direct sound.
            const Complex reflection = d * model.floorGain / (1.0 + (f / 2500.0) * (f / 2500.0))
                                       * std::polar (1.0, -omega * model.floorDelaySamples);
            spectrum[static_cast<size_t> (k)] *= std::polar (1.0, -omega * delay) * (1.0 + reflection);
        }
    }

    const CabinetModel& model;
    std::vector<ResponseBump> breakup;
};
} // namespace

std::vector<std::array<float, 1992>> synthesiseCabinetImpulses (const CabinetModel& model)
{
    const CabinetSynthesiser synthesiser (model);
    std::vector<std::array<float, 1992>> impulses (static_cast<size_t> (cabinet::numBlocks));

    // The blocks are independent, so they are made on every core; this runs once per process.
    auto makeEvery = [&] (int first, int stride)
    {
        // Each index belongs to one worker only, so the presized vector needs no lock; 8 workers
        // get 24 blocks each.
        for (int m = 0; m < cabinet::numMicrophones; ++m)
            for (int s = 0; s < cabinet::numSides; ++s)
                for (int p = 0; p < cabinet::numPositions; ++p)
                    for (int t = 0; t < cabinet::numTerms; ++t)
                        if (const int index = cabinet::blockIndex (m, s, p, t); index % stride == first)
                            impulses[static_cast<size_t> (index)] = synthesiser.impulse ({ m, s, p, t });
    };

    // hardware_concurrency may report 0; the lower limit then leaves all the work to the calling
    // thread.
    const int workers = juce::jlimit (1, 16, (int) std::thread::hardware_concurrency());
    std::vector<std::thread> threads;
    for (int w = 1; w < workers; ++w)
        threads.emplace_back (makeEvery, w, workers);
    makeEvery (0, workers);
    // Must finish before the peak search reads the blocks and before the locals captured by
    // reference go away.
    for (auto& thread : threads)
        thread.join();

    // One peak for the whole set keeps the level differences between microphones, positions and
    // terms.
    float loudest = 0.0f;
    for (const auto& block : impulses)
        for (float sample : block)
            loudest = std::max (loudest, std::abs (sample));

    // A peak of 0.9 stays inside the 24-bit range, so encoding does not clip; a silent set keeps
    // gain 1 and avoids a division by zero.
    const float scale = loudest > 0.0f ? 0.9f / loudest : 1.0f;
    for (auto& block : impulses)
        for (float& sample : block)
            sample *= scale;
    return impulses;
}

juce::MemoryBlock synthesiseCabinetBody (const CabinetModel& model)
{
    const auto impulses = synthesiseCabinetImpulses (model);
    juce::MemoryBlock body (static_cast<size_t> (cabinet::bodySize), true);
    auto* bytes = static_cast<juce::uint8*> (body.getData());
    // Vector order is body order, so block b starts at byte b * 5980.
    for (size_t b = 0; b < impulses.size(); ++b)
        cabinet::encodeBlock (impulses[b].data(), bytes + b * cabinet::blockBytes);
    return body;
}
