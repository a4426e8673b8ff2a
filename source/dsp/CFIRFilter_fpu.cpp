/*
 * Computes each output as a full sum of products over a delay line that is shifted for every
 * sample.
 */
#include "dsp/CFIRFilter_fpu.h"

#include <algorithm>

CFIRFilter_fpu::CFIRFilter_fpu (int numTaps, const float* source)
{
    const int copied = usableTaps (numTaps, source);
    // At least one element, so unusable arguments give a filter that outputs zero.
    taps = std::max (copied, 1);
    state = std::make_unique<float[]> (static_cast<std::size_t> (taps));
    coefficients = std::make_unique<float[]> (static_cast<std::size_t> (taps));
    std::copy_n (source, copied, coefficients.get());
}

void CFIRFilter_fpu::reset()
{
    std::fill_n (state.get(), taps, 0.0f);
}

float CFIRFilter_fpu::processSample (float x)
{
    // Runs from the oldest value down, so each one is read before it is overwritten.
    for (int i = taps - 1; i > 0; --i)
        state[i] = state[i - 1];

    state[0] = x;

    float sum = 0.0f;

    for (int i = 0; i < taps; ++i)
        sum += state[i] * coefficients[i];

    return sum;
}
