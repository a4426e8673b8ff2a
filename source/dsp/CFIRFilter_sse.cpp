/*
 * Convolves four taps at a time over a doubled ring, so that the newest values are always
 * contiguous in memory. The constructor sizes and aligns the buffers, and processSample stores a
 * sample, multiplies group by group and adds up the four lanes.
 */
#include "dsp/CFIRFilter_sse.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <xmmintrin.h>

namespace
{
constexpr std::size_t sseAlignment = 16;
constexpr int laneCount = 4;

float* allocateZeroedAligned (int count)
{
    // Rounds up to whole groups, as aligned loads and aligned_alloc's size rule need: 13 values
    // become 16, or 64 bytes.
    const auto bytes = static_cast<std::size_t> ((count + laneCount - 1) / laneCount * laneCount) * sizeof (float);
    auto* block = static_cast<float*> (std::aligned_alloc (sseAlignment, bytes));

    if (block == nullptr)
        throw std::bad_alloc();

    std::fill_n (block, bytes / sizeof (float), 0.0f);
    return block;
}

/** [x, v0, v1, v2]: the group of four newest values after x is pushed in front of v. */
__m128 pushFront (__m128 v, float x) noexcept
{
    // The shuffle gives [v0, v0, v1, v2]; the move then replaces lane 0 by x.
    return _mm_move_ss (_mm_shuffle_ps (v, v, _MM_SHUFFLE (2, 1, 0, 0)), _mm_set_ss (x));
}

/** lane 0 + lane 1 + lane 2 + lane 3, added in that order. */
float sumOfLanes (__m128 lanes) noexcept
{
    auto sum = _mm_add_ss (lanes, _mm_shuffle_ps (lanes, lanes, _MM_SHUFFLE (1, 1, 1, 1)));
    sum = _mm_add_ss (sum, _mm_movehl_ps (lanes, lanes));
    return _mm_cvtss_f32 (_mm_add_ss (sum, _mm_shuffle_ps (lanes, lanes, _MM_SHUFFLE (3, 3, 3, 3))));
}
} // namespace

void CFIRFilter_sse::AlignedFree::operator() (float* block) const noexcept
{
    std::free (block);
}

CFIRFilter_sse::CFIRFilter_sse (int numTaps, const float* source)
{
    const int copied = usableTaps (numTaps, source);
    taps = std::max (copied, 1);
    groups = (taps + laneCount - 1) / laneCount;
    // The window can start as late as taps - 1 and spans whole groups, so 7 taps need 7 + 8 = 15
    // values.
    stateSize = taps + groups * laneCount;
    state.reset (allocateZeroedAligned (stateSize));
    coefficients.reset (allocateZeroedAligned (groups * laneCount));
    std::copy_n (source, copied, coefficients.get());
}

void CFIRFilter_sse::reset()
{
    // newest can stay where it is, since a ring of zeros reads the same from any start.
    std::fill_n (state.get(), stateSize, 0.0f);
    std::fill_n (head, laneCount, 0.0f);
}

float CFIRFilter_sse::processSample (float x)
{
    // Steps backwards and wraps from 0 to taps - 1, so higher indices hold older samples.
    newest = (newest == 0 ? taps : newest) - 1;
    float* window = state.get() + newest;
    window[0] = x;
    window[taps] = x;

    const __m128 first = pushFront (_mm_load_ps (head), x);
    _mm_store_ps (head, first);

    __m128 lanes = _mm_mul_ps (first, _mm_load_ps (coefficients.get()));

    // Group 0 came from head; these loads are unaligned because the window starts anywhere.
    for (int g = 1; g < groups; ++g)
        lanes = _mm_add_ps (lanes, _mm_mul_ps (_mm_loadu_ps (window + laneCount * g),
                                               _mm_load_ps (coefficients.get() + laneCount * g)));

    return sumOfLanes (lanes);
}
