/*
 * Binds the polyphase base to SSE filters and owns both branches, which carry the stream's
 * history.
 */
#pragma once

#include <memory>

#include "dsp/CFIRFilter_Polyphase_gen.h"
#include "dsp/CFIRFilter_Simplified_sse.h"

/** The half-band polyphase filter over CFIRFilter_sse branches. */
class CFIRFilter_Polyphase_sse final : public CFIRFilter_Polyphase_gen
{
public:
    CFIRFilter_Polyphase_sse();
    ~CFIRFilter_Polyphase_sse() override;

    void upsample (int n, float* out, const float* in) override;
    void downsample (int n, float* out, const float* in) override;
    void reset() override;

    void upsampleSample (float x, float& first, float& second) override;
    float downsampleEvenHalf (float x) override;
    void downsampleOddHalf (float x) override;

private:
    /* Declared with its exact type: through a base-class pointer the templates would call the
       base's processSample instead. */
    std::unique_ptr<CFIRFilter_Simplified_sse> even;
    std::unique_ptr<CFIRFilter_sse> odd;
};
