#pragma once

#include <cstddef>
#include <vector>

namespace realfft
{
/** Floats per group of four butterflies of the first pass: w, w^2 and w^3 for four
    butterflies, real parts then imaginary parts. */
constexpr int firstPassTwiddlesPerGroup = 24;

/** Floats per butterfly group of a middle pass: w, w^2 and w^3, each real then imaginary. */
constexpr int middlePassTwiddlesPerGroup = 6;

/** Floats between the real and the imaginary half of the scratch buffer, so that the
    power-of-two strides of the passes do not map both halves to the same cache sets. */
constexpr int scratchGap = 24;

/** The scratch buffer a transform of N points needs. */
constexpr int scratchLength (int realLength) noexcept { return realLength + scratchGap; }

/** The smallest real length that the passes handle (M = 16 complex points). */
constexpr int smallestPassLength = 32;

/** The twiddle factors of a real FFT of N points (N >= 32, a power of two), computed in
    double precision: those of each pass of the M = N / 2 point complex FFT, in pass
    order, and exp (-2 pi i k / N) for k = 1 .. M / 2 for the real-spectrum step. */
class RealFftTwiddles
{
public:
    explicit RealFftTwiddles (int realLength);

    int getComplexSize() const noexcept { return complexSize; }
    int getMiddlePassCount() const noexcept { return middlePassCount; }
    const float* getFirstPass() const noexcept { return firstPass.data(); }
    const float* getMiddlePasses() const noexcept { return middlePasses.data(); }
    const float* getRealRe() const noexcept { return realRe.data(); }
    const float* getRealIm() const noexcept { return realIm.data(); }

private:
    int complexSize;
    int middlePassCount = 0;
    std::vector<float> firstPass, middlePasses, realRe, realIm;
};
} // namespace realfft
