#pragma once

#include <functional>
#include <vector>

/** Where a user impulse starts inside the file's (normalised) samples. */
namespace impulse_alignment
{
using StopCheck = std::function<bool()>;

enum Mode
{
    minimumPhase = 0,    // best match with the reference impulse
    minimumLatency = 1,  // first sample reaching a tenth of the peak
    original = 2         // the file's own start
};

/** The lag k in -L .. L (L = samples.size()) that maximises the magnitude of the
    normalised cross-correlation of the samples with the reference, the earliest
    on ties; computed by FFT, the best candidates confirmed in double precision.
    0 when either signal has no variance or when stopped. */
int findReferenceLag (const std::vector<float>& samples, const float* reference, int referenceLength,
                      const StopCheck& shouldStop);

/** The offset of the impulse for a mode: samples[offset] becomes the first output
    sample; a negative offset puts that many zeros in front. Never beyond
    size - windowLength, never so far back that the window is silent. */
int findStartOffset (const std::vector<float>& samples, int mode, int windowLength,
                     const float* reference, int referenceLength, const StopCheck& shouldStop);
} // namespace impulse_alignment
