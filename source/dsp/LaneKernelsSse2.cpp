// The lane kernels with SSE2, four lanes a vector: the x86-64 baseline.
#include "dsp/CompressorLaneSet.h"
#include "dsp/EqualizerLaneSet.h"
#include "dsp/ExciterLaneSet.h"
#include "dsp/PowerAmpLaneSet.h"
#include "dsp/ReverbLaneSet.h"

#include <emmintrin.h>

namespace
{
// The same interface as the eight-lane version, built from SSE2 instructions only. Masks are again
// all ones or all zeros per lane.
struct Sse2
{
    using V = __m128;
    static constexpr int width = 4;

    // Aligned access: p must lie on a 16-byte boundary, which any multiple of four lanes from an
    // aligned row start keeps.
    static V load (const float* p) noexcept { return _mm_load_ps (p); }
    static void store (float* p, V v) noexcept { _mm_store_ps (p, v); }
    static V set (float value) noexcept { return _mm_set1_ps (value); }
    static V add (V a, V b) noexcept { return _mm_add_ps (a, b); }
    static V sub (V a, V b) noexcept { return _mm_sub_ps (a, b); }
    static V mul (V a, V b) noexcept { return _mm_mul_ps (a, b); }
    static V mulAdd (V a, V b, V c) noexcept { return _mm_add_ps (_mm_mul_ps (a, b), c); }
    static V div (V a, V b) noexcept { return _mm_div_ps (a, b); }
    static V sqrt (V a) noexcept { return _mm_sqrt_ps (a); }
    // If either operand is NaN the instruction returns b, so the order of the arguments matters.
    static V max (V a, V b) noexcept { return _mm_max_ps (a, b); }
    static V abs (V a) noexcept { return _mm_andnot_ps (_mm_set1_ps (-0.0f), a); }
    // False for a lane that holds a NaN, like greater and lessEqual below; notEqual is true there.
    static V less (V a, V b) noexcept { return _mm_cmplt_ps (a, b); }
    static V greater (V a, V b) noexcept { return _mm_cmpgt_ps (a, b); }
    static V lessEqual (V a, V b) noexcept { return _mm_cmple_ps (a, b); }
    static V notEqual (V a, V b) noexcept { return _mm_cmpneq_ps (a, b); }
    static V bitAnd (V a, V b) noexcept { return _mm_and_ps (a, b); }
    static V andNot (V a, V b) noexcept { return _mm_andnot_ps (a, b); }
    // SSE2 has no blend instruction, so the two sides are masked and joined bit by bit. The mask
    // must be all ones or all zeros in a lane, or the bits of a and b would mix.
    static V select (V mask, V a, V b) noexcept { return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b)); }
    // Rounds in the current mode, by default ties to even, so 3.5 becomes 4 and 2.5 becomes 2.
    // Values outside the int range do not survive the conversion.
    static V round (V a) noexcept { return _mm_cvtepi32_ps (_mm_cvtps_epi32 (a)); }
    /** a 2^whole for a whole number whole. */
    static V scaleByPowerOfTwo (V a, V whole) noexcept
    {
        // A negative whole works through two's complement: 0.75 with whole -2 lowers the exponent
        // field by two and gives 0.1875. Neither a nor the result may leave the normal range, as
        // nothing here checks for it.
        return _mm_castsi128_ps (_mm_add_epi32 (_mm_castps_si128 (a), _mm_slli_epi32 (_mm_cvtps_epi32 (whole), 23)));
    }
    /** The exponent of a positive normal a; mantissa becomes a / 2^exponent, in [1, 2). */
    static V splitExponent (V a, V& mantissa) noexcept
    {
        const __m128i bits = _mm_castps_si128 (a);
        // Keeps the 23 fraction bits and sets the exponent field to 127, which stands for 2^0.
        mantissa = _mm_castsi128_ps (_mm_or_si128 (_mm_and_si128 (bits, _mm_set1_epi32 (0x007fffff)), _mm_set1_epi32 (0x3f800000)));
        // Removes the exponent bias of 127: 0.375 is 1.5 * 2^-2, its field is 125 and the result
        // is -2.
        return _mm_cvtepi32_ps (_mm_sub_epi32 (_mm_srli_epi32 (bits, 23), _mm_set1_epi32 (127)));
    }
};
} // namespace

#include "dsp/CompressorLaneKernel.h"
#include "dsp/EqualizerLaneKernel.h"
#include "dsp/ExciterLaneKernel.h"
#include "dsp/PowerAmpLaneKernel.h"
#include "dsp/ReverbLaneKernel.h"

// With four lanes a vector, ten lanes take three vectors and 24 take six. The unused lanes of the
// last vector are computed as well, so their values in the set must be harmless.
void processPowerAmpLanesSse2 (PowerAmpLaneSet& set, float* interleaved, int numSamples, int numLanes) noexcept
{
    runLaneKernel<Sse2, PowerAmpLaneKernel> (set, interleaved, numSamples, numLanes);
}

void processEqualizerLanesSse2 (EqualizerLaneSet& set, float* interleaved, int numSamples, int numLanes) noexcept
{
    runLaneKernel<Sse2, EqualizerLaneKernel> (set, interleaved, numSamples, numLanes);
}

void processExciterLanesSse2 (ExciterLaneSet& set, float* interleaved, int numSamples, int numLanes) noexcept
{
    runLaneKernel<Sse2, ExciterLaneKernel> (set, interleaved, numSamples, numLanes);
}

void processCompressorLanesSse2 (CompressorLaneSet& set, float* interleaved, int numSamples, int numLanes) noexcept
{
    runLaneKernel<Sse2, CompressorLaneKernel> (set, interleaved, numSamples, numLanes);
}

// The length is in pairs here and is handed on unchanged as the kernel's sample count.
void processReverbLanesSse2 (ReverbLaneSet& set, float* interleaved, int numPairs, int numLanes) noexcept
{
    runLaneKernel<Sse2, ReverbLaneKernel> (set, interleaved, numPairs, numLanes);
}
