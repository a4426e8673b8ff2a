/*
 * Builds a second-order analog transfer function for the requested shape and maps it to digital
 * coefficients. The work is done in double precision and rounded to float at the end, and the
 * result reaches the caller only once all five values have proved finite.
 */
#include "dsp/DesignBiquad.h"

namespace
{
/** H(s) = (num[2] s^2 + num[1] s + num[0]) / (den[2] s^2 + den[1] s + den[0]). */
struct AnalogPrototype
{
    std::array<double, 3> num;
    std::array<double, 3> den;
};

// a is the square root of the linear gain, since the caller divides dB by 40: +20 dB gives a =
// 3.162, and a low shelf then has a * a = 10 at zero frequency.
AnalogPrototype makePrototype (int type, double w, double q, double a)
{
    const double w2 = w * w;
    const double wq = w * q;
    const double rootA = std::sqrt (a);

    switch (type)
    {
        case biquadLowShelf:  return { { a * a, a * rootA / wq, a / w2 }, { 1.0, rootA / wq, a / w2 } };
        case biquadLowPass:   return { { 1.0, 0.0, 0.0 }, { 1.0, 1.0 / wq, 1.0 / w2 } };
        case biquadPeak:      return { { 1.0, a / wq, 1.0 / w2 }, { 1.0, 1.0 / (a * wq), 1.0 / w2 } };
        case biquadHighPass:  return { { 0.0, 0.0, 1.0 / w2 }, { 1.0, 1.0 / wq, 1.0 / w2 } };
        default:              return { { a, a * rootA / wq, a * a / w2 }, { a, rootA / wq, 1.0 / w2 } };
    }
}

bool isPositive (float value)
{
    return std::isfinite (value) && value > 0.0f;
}
}

bool designBiquad (float samplePeriod, float frequency, float q, float gainDb, int type,
                   BiquadCoefficients& coefficients)
{
    if (! isPositive (samplePeriod) || ! isPositive (frequency) || ! isPositive (q)
        || ! std::isfinite (gainDb) || type < biquadLowShelf || type > biquadHighShelf)
        return false;

    constexpr double twoPi = 6.283185307179586;
    const auto p = makePrototype (type, twoPi * frequency, q, std::pow (10.0, gainDb / 40.0));
    const double t = samplePeriod;
    const double t2 = t * t;
    // Substituting s = (2 / t) (1 - 1/z) / (1 + 1/z) and multiplying by t2 (1 + 1/z)^2 gives these
    // sums; d is the unnormalised a0 that divides the others.
    const double d = t2 * p.den[0] + 2.0 * t * p.den[1] + 4.0 * p.den[2];

    const BiquadCoefficients designed {
        static_cast<float> ((t2 * p.num[0] + 2.0 * t * p.num[1] + 4.0 * p.num[2]) / d),
        static_cast<float> ((2.0 * t2 * p.num[0] - 8.0 * p.num[2]) / d),
        static_cast<float> ((t2 * p.num[0] - 2.0 * t * p.num[1] + 4.0 * p.num[2]) / d),
        static_cast<float> ((2.0 * t2 * p.den[0] - 8.0 * p.den[2]) / d),
        static_cast<float> ((t2 * p.den[0] - 2.0 * t * p.den[1] + 4.0 * p.den[2]) / d)
    };

    for (const float c : designed)
        if (! std::isfinite (c))
            return false;

    coefficients = designed;
    return true;
}
