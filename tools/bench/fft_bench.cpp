// Times a forward plus inverse real transform pair of the project's FFT and, when
// available, of FFTW in single precision with estimate-mode plans (whose inverse is
// not divided by N, so it does slightly less work). The two alternate run by run and
// the best run of each counts, so that load from other processes affects both alike.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "dsp/FFT_float.h"

#if KESTRIN_HAVE_FFTW
#include <fftw3.h>
#endif

namespace
{
using Clock = std::chrono::steady_clock;
using Pair = std::function<void()>;

constexpr int runs = 25;

std::vector<float> noise (int length)
{
    std::mt19937 generator (7u);
    std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);
    std::vector<float> samples (static_cast<std::size_t> (length));
    std::generate (samples.begin(), samples.end(), [&] { return distribution (generator); });
    return samples;
}

/** Average time of one call of `pair` over `calls` calls, in nanoseconds. */
double timeRun (const Pair& pair, int calls)
{
    const auto start = Clock::now();

    for (int call = 0; call < calls; ++call)
        pair();

    const std::chrono::duration<double, std::nano> elapsed = Clock::now() - start;
    return elapsed.count() / calls;
}

/** Best run of each pair, the pairs taking turns. */
std::vector<double> bestTimes (const std::vector<Pair>& pairs, int length)
{
    const int calls = std::max (50, (1 << 22) / length);
    std::vector<double> best (pairs.size(), 1e300);

    for (const auto& pair : pairs)
        timeRun (pair, calls);

    for (int run = 0; run < runs; ++run)
        for (std::size_t i = 0; i < pairs.size(); ++i)
            best[i] = std::min (best[i], timeRun (pairs[i], calls));

    return best;
}

struct OwnFft
{
    explicit OwnFft (int length) : fft (length), x (noise (length)), f (x.size()), y (x.size()) {}

    void operator()()
    {
        fft.forward (x.data(), f.data());
        fft.inverse (f.data(), y.data());
    }

    FFT_Real_Lib::FFT_float fft;
    std::vector<float> x, f, y;
};

#if KESTRIN_HAVE_FFTW
struct Fftw
{
    explicit Fftw (int length)
        : x (fftwf_alloc_real (static_cast<std::size_t> (length))),
          y (fftwf_alloc_real (static_cast<std::size_t> (length))),
          spectrum (fftwf_alloc_complex (static_cast<std::size_t> (length / 2 + 1))),
          forward (fftwf_plan_dft_r2c_1d (length, x, spectrum, FFTW_ESTIMATE)),
          inverse (fftwf_plan_dft_c2r_1d (length, spectrum, y, FFTW_ESTIMATE))
    {
        const auto input = noise (length);
        std::copy (input.begin(), input.end(), x);
    }

    ~Fftw()
    {
        fftwf_destroy_plan (forward);
        fftwf_destroy_plan (inverse);
        fftwf_free (spectrum);
        fftwf_free (y);
        fftwf_free (x);
    }

    Fftw (const Fftw&) = delete;
    Fftw& operator= (const Fftw&) = delete;

    void operator()()
    {
        fftwf_execute (forward);
        fftwf_execute (inverse);
    }

    float* x;
    float* y;
    fftwf_complex* spectrum;
    fftwf_plan forward, inverse;
};
#endif
} // namespace

int main()
{
    std::printf ("real FFT, forward + inverse pair, ns per pair (best of %d runs)\n", runs);
#if KESTRIN_HAVE_FFTW
    std::printf ("%8s %12s %12s %8s\n", "size", "kestrin", "fftwf", "ratio");
#else
    std::printf ("%8s %12s   (built without FFTW)\n", "size", "kestrin");
#endif

    for (const int length : { 2048, 4096, 8192, 16384, 32768 })
    {
        OwnFft own (length);
#if KESTRIN_HAVE_FFTW
        Fftw fftw (length);
        const auto times = bestTimes ({ std::ref (own), std::ref (fftw) }, length);
        std::printf ("%8d %12.0f %12.0f %8.2f\n", length, times[0], times[1], times[0] / times[1]);
#else
        const auto times = bestTimes ({ std::ref (own) }, length);
        std::printf ("%8d %12.0f\n", length, times[0]);
#endif
    }

    return 0;
}
