#pragma once

#include "dsp/FFTReal.h"

namespace FFT_Real_Lib
{
/** The variable-size real FFT object kept per partition size. */
class FFT_float : public ffft::FFTReal<float>
{
public:
    using FFTReal::FFTReal;
};
} // namespace FFT_Real_Lib
