/*
 * Binds the polyphase base to scalar filters and owns both branches, whose histories last from
 * call to call.
 */
#pragma once

#include <memory>

#include "dsp/CFIRFilter_Polyphase_gen.h"
#include "dsp/CFIRFilter_Simplified_fpu.h"

/** The half-band polyphase filter over CFIRFilter_fpu branches. */
class CFIRFilter_Polyphase_fpu final : public CFIRFilter_Polyphase_gen
{
public:
    CFIRFilter_Polyphase_fpu();
    ~CFIRFilter_Polyphase_fpu() override;

    void upsample (int n, float* out, const float* in) override;
    void downsample (int n, float* out, const float* in) override;
    void reset() override;

    void upsampleSample (float x, float& first, float& second) override;
    /* Alternates with downsampleOddHalf, even half first, because it adds the odd result held from
       the previous pair. */
    float downsampleEvenHalf (float x) override;
    void downsampleOddHalf (float x) override;

private:
    std::unique_ptr<CFIRFilter_Simplified_fpu> even;
    std::unique_ptr<CFIRFilter_fpu> odd;
};
