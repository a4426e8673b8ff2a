#pragma once

#include <cfloat>
#include <cmath>

/** A non-zero value of magnitude at most 1e-12 becomes 0. */
inline void flushTiny (float& value) noexcept
{
    if (std::fabs (value) <= 1.0e-12f)
        value = 0.0f;
}

/** A value of magnitude at most the smallest normal float, or a NaN, becomes 0. */
inline void flushDenormal (float& value) noexcept
{
    value = std::fabs (value) > FLT_MIN ? value : 0.0f;
}

/** y = kernel x x, bin by bin, for packed real-FFT spectra of fftSize points. Uses SSE when
    the process-wide SSE level is non-zero and the buffers are 16-byte aligned; both paths
    give the same values. */
void spectrumMultiply (const float* kernel, const float* x, float* y, int fftSize) noexcept;

/** y += kernel x x, as spectrumMultiply. */
void spectrumMultiplyAdd (const float* kernel, const float* x, float* y, int fftSize) noexcept;

/** y = base + kernel x x, as spectrumMultiplyAdd; base may be y. */
void spectrumMultiplyAddTo (const float* kernel, const float* x, const float* base, float* y, int fftSize) noexcept;
