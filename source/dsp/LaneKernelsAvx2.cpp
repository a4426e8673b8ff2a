// The lane kernels with AVX2, eight lanes a vector. This file alone is compiled for AVX2 and
// FMA; it is only called after the CPU reported both. Multiply-adds stay unfused (the file is
// compiled without contraction): the power amp's feedback loop would grow the different rounding
// of a fused step far beyond float rounding of the output.
#include "dsp/CompressorLaneSet.h"
#include "dsp/EqualizerLaneSet.h"
#include "dsp/ExciterLaneSet.h"
#include "dsp/PowerAmpLaneSet.h"
#include "dsp/ReverbLaneSet.h"

#include <immintrin.h>

namespace
{
// The vector operations that the kernel templates take as Ops. Comparisons return a mask per lane,
// all ones for true and all zeros for false, and bitAnd, andNot and select consume such masks in
// place of branches.
struct Avx2
{
    using V = __m256;
    static constexpr int width = 8;

    // Aligned access: p must lie on a 32-byte boundary. The power amp set meets this because its
    // values start on 64 bytes, a field row is 96 bytes and the kernel steps by eight lanes.
    static V load (const float* p) noexcept { return _mm256_load_ps (p); }
    static void store (float* p, V v) noexcept { _mm256_store_ps (p, v); }
    static V set (float value) noexcept { return _mm256_set1_ps (value); }
    static V add (V a, V b) noexcept { return _mm256_add_ps (a, b); }
    static V sub (V a, V b) noexcept { return _mm256_sub_ps (a, b); }
    static V mul (V a, V b) noexcept { return _mm256_mul_ps (a, b); }
    static V mulAdd (V a, V b, V c) noexcept { return _mm256_add_ps (_mm256_mul_ps (a, b), c); }
    static V div (V a, V b) noexcept { return _mm256_div_ps (a, b); }
    static V sqrt (V a) noexcept { return _mm256_sqrt_ps (a); }
    static V max (V a, V b) noexcept { return _mm256_max_ps (a, b); }
    // -0.0f has only the sign bit set, so clearing that bit turns -2.5 into 2.5.
    static V abs (V a) noexcept { return _mm256_andnot_ps (_mm256_set1_ps (-0.0f), a); }
    // Ordered comparison: a lane with a NaN on either side gives false. The same holds for greater
    // and lessEqual.
    static V less (V a, V b) noexcept { return _mm256_cmp_ps (a, b, _CMP_LT_OQ); }
    static V greater (V a, V b) noexcept { return _mm256_cmp_ps (a, b, _CMP_GT_OQ); }
    static V lessEqual (V a, V b) noexcept { return _mm256_cmp_ps (a, b, _CMP_LE_OQ); }
    // Unordered, so a NaN lane counts as not equal, as with the scalar != operator.
    static V notEqual (V a, V b) noexcept { return _mm256_cmp_ps (a, b, _CMP_NEQ_UQ); }
    static V bitAnd (V a, V b) noexcept { return _mm256_and_ps (a, b); }
    // The inverted operand is a: lanes of b survive where mask a is zero and become 0 where it is
    // set.
    static V andNot (V a, V b) noexcept { return _mm256_andnot_ps (a, b); }
    // The blend takes its second operand where the mask is set, hence b before a. It looks only at
    // the sign bit of each mask lane.
    static V select (V mask, V a, V b) noexcept { return _mm256_blendv_ps (b, a, mask); }
    // Goes through 32-bit integers in the current rounding mode, by default to nearest with ties
    // to even (2.5 becomes 2), so a must fit an int.
    static V round (V a) noexcept { return _mm256_cvtepi32_ps (_mm256_cvtps_epi32 (a)); }
    static V scaleByPowerOfTwo (V a, V whole) noexcept
    {
        // Adds whole to the exponent field, which starts at bit 23: 1.5 with whole 3 gives 12.
        // This holds only while a is a normal number and the resulting exponent stays in the
        // normal range; a zero does not stay zero.
        return _mm256_castsi256_ps (_mm256_add_epi32 (_mm256_castps_si256 (a), _mm256_slli_epi32 (_mm256_cvtps_epi32 (whole), 23)));
    }
    static V splitExponent (V a, V& mantissa) noexcept
    {
        // For 10.0 the exponent field is 130, so the result is 3 and mantissa becomes 1.25. A set
        // sign bit would be shifted into the exponent, so a must be positive.
        const __m256i bits = _mm256_castps_si256 (a);
        mantissa = _mm256_castsi256_ps (_mm256_or_si256 (_mm256_and_si256 (bits, _mm256_set1_epi32 (0x007fffff)),
                                                         _mm256_set1_epi32 (0x3f800000)));
        return _mm256_cvtepi32_ps (_mm256_sub_epi32 (_mm256_srli_epi32 (bits, 23), _mm256_set1_epi32 (127)));
    }
};
} // namespace

#include "dsp/CompressorLaneKernel.h"
#include "dsp/EqualizerLaneKernel.h"
#include "dsp/ExciterLaneKernel.h"
#include "dsp/PowerAmpLaneKernel.h"
#include "dsp/ReverbLaneKernel.h"

// Ten lanes run as two vectors, and the full 24 as three. Beyond maxLanes the dispatch runs no
// kernel and leaves the audio as it was.
void processPowerAmpLanesAvx2 (PowerAmpLaneSet& set, float* interleaved, int numSamples, int numLanes) noexcept
{
    runLaneKernel<Avx2, PowerAmpLaneKernel> (set, interleaved, numSamples, numLanes);
}

// The kernel is told the number of vectors, not of lanes, so the lanes that fill up the last
// vector are computed too.
void processEqualizerLanesAvx2 (EqualizerLaneSet& set, float* interleaved, int numSamples, int numLanes) noexcept
{
    runLaneKernel<Avx2, EqualizerLaneKernel> (set, interleaved, numSamples, numLanes);
}

void processExciterLanesAvx2 (ExciterLaneSet& set, float* interleaved, int numSamples, int numLanes) noexcept
{
    runLaneKernel<Avx2, ExciterLaneKernel> (set, interleaved, numSamples, numLanes);
}

void processCompressorLanesAvx2 (CompressorLaneSet& set, float* interleaved, int numSamples, int numLanes) noexcept
{
    runLaneKernel<Avx2, CompressorLaneKernel> (set, interleaved, numSamples, numLanes);
}

// Counts pairs where the other entry points count samples; the kernel receives numPairs as its
// length.
void processReverbLanesAvx2 (ReverbLaneSet& set, float* interleaved, int numPairs, int numLanes) noexcept
{
    runLaneKernel<Avx2, ReverbLaneKernel> (set, interleaved, numPairs, numLanes);
}
