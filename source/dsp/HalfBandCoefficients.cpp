/*
 * Holds the symmetric filter table and deals its taps out into an even and an odd phase for
 * polyphase filtering.
 */
#include "dsp/HalfBandCoefficients.h"

const std::array<float, halfBandTaps> halfBandCoefficients {
    0.0f, -0.0004927837872f, 0.0f, 0.005177148152f, 0.0f, -0.01684418507f,
    0.0f, 0.04005134106f, 0.0f, -0.09052389115f, 0.0f, 0.3127453625f,
    0.4997739792f,
    0.3127453625f, 0.0f, -0.09052389115f, 0.0f, 0.04005134106f, 0.0f,
    -0.01684418507f, 0.0f, 0.005177148152f, 0.0f, -0.0004927837872f, 0.0f
};

namespace
{
// The last index, first + 2 * (count - 1), must stay below 25: the even phase ends at 12, the odd
// at 23.
template <std::size_t count>
std::array<float, count> everySecondTap (std::size_t first)
{
    std::array<float, count> taps {};

    for (std::size_t i = 0; i < count; ++i)
        taps[i] = halfBandCoefficients[first + 2 * i];

    return taps;
}
} // namespace

// Stops at the centre tap, because the even taps after it are 0.
std::array<float, halfBandEvenTaps> halfBandEvenPhase()
{
    return everySecondTap<halfBandEvenTaps> (0);
}

std::array<float, halfBandOddTaps> halfBandOddPhase()
{
    return everySecondTap<halfBandOddTaps> (1);
}
