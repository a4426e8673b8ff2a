/*
 * Runs the shared inverse passes with half the length, 1024, as a template argument, reusing one
 * scratch buffer.
 */
#include "dsp/FixedFft2048.h"

#include "dsp/RealFftPasses.h"

FixedFft2048::FixedFft2048()
    : twiddles (length),
      work (static_cast<std::size_t> (realfft::scratchLength (length)))
{
}

void FixedFft2048::inverse (const float* f, float* x) noexcept
{
    realfft::inverseTransform<realfft::SseOps, length / 2> (f, x, work.data(), twiddles);
}
