/*
 * Renders the kernel of a built-in cabinet for a given placement and reduces it to single figures
 * that tests can compare: band level, ripple, onset, polarity and energy. The band and ripple
 * figures go through powerSpectrum, which reads 2048 samples without checking the length, so
 * shorter kernels must not be passed. Decibel values have no calibrated reference; only
 * differences between them carry meaning.
 */
#pragma once

#include "dsp/BuiltInCabinets.h"
#include "dsp/FFTReal.h"
#include "dsp/ImpulseComputation.h"

#include <cmath>
#include <vector>

/** Measurements of the kernels of the built-in cabinets at 96 kHz. */
namespace cabinet_sound
{
// Tests fill this by position, so the order of the fields is part of its use.
struct Placement
{
    int cabinet = 0;
    int microphone = defaultBuiltInMicrophone;
    bool front = true;
    float distance = 0.0f;
    float center = 1.0f;
};

// Each call computes afresh with its own ImpulseComputation, so no state passes from one kernel to
// the next.
inline std::vector<float> kernelFor (const Placement& p, int term = 0)
{
    ImpulseSettings settings;
    settings.cabinet.name = getBuiltInCabinets()[static_cast<size_t> (p.cabinet)].name;
    settings.microphone = p.microphone;
    settings.front = p.front;
    settings.distance = p.distance;
    settings.center = p.center;
    settings.overload = 0.5f;

    ImpulseComputation computation;
    computation.setPartitionSize (2048);
    computation.computeImpulse (settings, 96000, [] { return false; });
    return computation.getKernel (term);
}

/** Power spectrum of the first 2048 samples (bin width 96000 / 2048 Hz). */
inline std::vector<double> powerSpectrum (const std::vector<float>& kernel)
{
    std::vector<float> packed (2048);
    ffft::FFTReal<float> (2048).forward (kernel.data(), packed.data());
    std::vector<double> power (1025);
    power[0] = static_cast<double> (packed[0]) * packed[0];
    power[1024] = static_cast<double> (packed[1024]) * packed[1024];
    // The transform packs real parts at 0 to 1024 and the imaginary part of bin k at 1024 + k.
    // Bins 0 and 1024 have no imaginary part and are handled apart.
    for (size_t k = 1; k < 1024; ++k)
        power[k] = static_cast<double> (packed[k]) * packed[k] + static_cast<double> (packed[1024 + k]) * packed[1024 + k];
    return power;
}

/** Mean level in dB of the bins between two frequencies. */
inline double bandDb (const std::vector<float>& kernel, double from, double to)
{
    const auto power = powerSpectrum (kernel);
    const double binWidth = 96000.0 / 2048.0;
    double sum = 0.0;
    int count = 0;
    // Both limits are inclusive: 500 to 1500 Hz takes bins 11 to 32, as 32 * 46.875 is exactly
    // 1500.
    for (int k = static_cast<int> (std::ceil (from / binWidth)); k * binWidth <= to; ++k, ++count)
        sum += power[static_cast<size_t> (k)];
    // The small constant keeps the logarithm finite; silence reads -300 dB.
    return 10.0 * std::log10 (sum / std::max (count, 1) + 1.0e-30);
}

/** Largest deviation in dB of the response from its own 1/3-octave average between two frequencies. */
inline double rippleDb (const std::vector<float>& kernel, double from, double to)
{
    const auto power = powerSpectrum (kernel);
    const double binWidth = 96000.0 / 2048.0;
    double largest = 0.0;
    for (int k = static_cast<int> (from / binWidth); k * binWidth <= to; ++k)
    {
        // The window grows with frequency: bin 32 averages bins 29 to 35, bin 106 averages 94 to
        // 118. The range must start at bin 1 or above and keep k + half within 1024, or the sum
        // leaves the spectrum.
        const int half = std::max (1, static_cast<int> (k * 0.12));
        double sum = 0.0;
        for (int j = k - half; j <= k + half; ++j)
            sum += power[static_cast<size_t> (j)];
        const double local = 10.0 * std::log10 (power[static_cast<size_t> (k)] + 1.0e-30);
        const double average = 10.0 * std::log10 (sum / (2 * half + 1) + 1.0e-30);
        largest = std::max (largest, std::abs (local - average));
    }
    return largest;
}

/** First sample reaching a tenth of the kernel's peak. */
inline int onset (const std::vector<float>& kernel)
{
    float peak = 0.0f;
    for (float v : kernel)
        peak = std::max (peak, std::abs (v));
    // The threshold is relative, so gain does not shift the result. A silent kernel gives 0,
    // because 0 reaches a threshold of 0; an empty one gives -1.
    for (size_t i = 0; i < kernel.size(); ++i)
        if (std::abs (kernel[i]) >= 0.1f * peak)
            return static_cast<int> (i);
    return -1;
}

/** Sign of the cross-correlation of two kernels at the lag of its largest magnitude. */
inline int correlationSign (const std::vector<float>& a, const std::vector<float>& b)
{
    double best = 0.0;
    for (int lag = -200; lag <= 200; ++lag)
    {
        double c = 0.0;
        // A positive lag pairs a with later samples of b. The bounds keep both indices within 0 to
        // 1791: at lag -200, i starts at 200.
        for (int i = std::max (0, -lag); i < 1792 && i + lag < 1792; ++i)
            c += static_cast<double> (a[static_cast<size_t> (i)]) * b[static_cast<size_t> (i + lag)];
        if (std::abs (c) > std::abs (best))
            best = c;
    }
    return best < 0.0 ? -1 : 1;
}

// A sum over a fixed window of 1792 samples, not a mean, and the kernel must be at least that
// long.
inline double energyDb (const std::vector<float>& kernel)
{
    double sum = 0.0;
    for (int i = 0; i < 1792; ++i)
        sum += static_cast<double> (kernel[static_cast<size_t> (i)]) * kernel[static_cast<size_t> (i)];
    return 10.0 * std::log10 (sum + 1.0e-30);
}
} // namespace cabinet_sound
