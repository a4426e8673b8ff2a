#pragma once

#include <memory>
#include <cstddef>
#include <vector>

#include "dsp/RealFftTwiddles.h"

namespace ffft
{
template <typename DataType>
class FFTReal;

/** Real-input FFT of a power-of-two length N. A spectrum takes N floats, packed:
    f[0] = X[0] and f[N/2] = X[N/2] (both real), and for k = 1 .. N/2 - 1
    f[k] = Re X[k] and f[N/2 + k] = -Im X[k], where X[k] = sum of x[n] exp (-2 pi i k n / N).
    The constructor builds every table; the transforms allocate nothing but use the
    object's work buffer, so an object serves one thread at a time. */
template <>
class FFTReal<float>
{
public:
    /** A length that is not a power of two is logged and rounded down to one (at least 1). */
    explicit FFTReal (int length);
    virtual ~FFTReal();

    FFTReal (const FFTReal&) = delete;
    FFTReal& operator= (const FFTReal&) = delete;
    FFTReal (FFTReal&&) noexcept = default;
    FFTReal& operator= (FFTReal&&) noexcept = default;

    int getLength() const noexcept { return length; }

    /** f = the unscaled packed spectrum of x[0 .. N-1]. x is not changed; x and f must not overlap. */
    void forward (const float* x, float* f) noexcept;

    /** x = the inverse transform of the packed spectrum f, divided by N, so that
        inverse (forward (x)) = x. f is not changed unless it is x. */
    void inverse (const float* f, float* x) noexcept;

private:
    void forwardDirect (const float* x, float* f) const noexcept;
    void inverseDirect (const float* f, float* x) noexcept;

    int length;
    std::unique_ptr<realfft::RealFftTwiddles> twiddles;
    std::vector<float> work;
    std::vector<double> cosines, sines;
};
} // namespace ffft
