#pragma once

#include <array>
#include <cstddef>

constexpr int halfBandTaps = 25;
constexpr int halfBandEvenTaps = 7;
constexpr int halfBandOddTaps = 12;

/** The 25-tap half-band low-pass of the 2:1 rate conversions: symmetric about tap 12,
    DC gain 1, every even tap but the centre 0. */
extern const std::array<float, halfBandTaps> halfBandCoefficients;

/** The taps at even positions, h[0], h[2] .. h[12]. */
std::array<float, halfBandEvenTaps> halfBandEvenPhase();

/** The taps at odd positions, h[1], h[3] .. h[23]. */
std::array<float, halfBandOddTaps> halfBandOddPhase();
