#pragma once

#include <cstddef>
#include <vector>

#include "dsp/RealFftTwiddles.h"

/** The 2048-point real inverse FFT of the impulse computation, with the pass sizes fixed
    at compile time. Same packed layout and scaling as ffft::FFTReal<float>. */
class FixedFft2048
{
public:
    static constexpr int length = 2048;

    FixedFft2048();

    /** x = the inverse transform of the packed spectrum f (2048 floats), multiplied by
        1 / 2048. x may be f. */
    void inverse (const float* f, float* x) noexcept;

private:
    realfft::RealFftTwiddles twiddles;
    std::vector<float> work;
};
