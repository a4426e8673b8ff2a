/*
 * Turns normalised floats into item numbers, by truncation or by rounding, with the results held
 * inside a fixed range.
 */
#include "foundation/RowMapping.h"

#include <algorithm>
#include <cmath>

namespace
{
int truncatedItem (float value, int count) noexcept
{
    // Written negated so that a NaN, which fails the comparison, also gives 0.
    if (! (value > 0.0f))
        return 0;
    // Testing 1 first keeps huge or infinite values away from the cast; 0.49 x 8 = 3.92 gives item
    // 3.
    return value >= 1.0f ? count - 1 : std::min (static_cast<int> (value * (float) count), count - 1);
}

int roundedItem (float value, float scale, double largest) noexcept
{
    if (! std::isfinite (value))
        return 0;
    // The clamp comes before the cast, so the result fits an int; 0.5 x 9 = 4.5 gives 4.
    return static_cast<int> (std::clamp (std::nearbyint (static_cast<double> (value * scale)), 0.0, largest));
}
}

int powerAmpModelForValue (float value) noexcept { return truncatedItem (value, 8); }
int microphoneSlotForValue (float value) noexcept { return truncatedItem (value, 8); }
int reverbRoomForValue (float value) noexcept { return roundedItem (value, 9.0f, 8.0); }

int cabinetNumberForValue (float value) noexcept
{
    // the product is taken in float, as the value for number i was written as i x 0.001f
    if (! std::isfinite (value))
        return 0;
    return static_cast<int> (std::clamp (std::nearbyint (static_cast<double> (value * 1000.0f)), 0.0, 1.0e6));
}
