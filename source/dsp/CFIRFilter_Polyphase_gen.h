#pragma once

/** 2:1 rate conversion through the 25-tap half-band low-pass in polyphase form: an
    even branch over the taps at even positions and an odd branch over the rest.
    Consecutive calls are filtered as one stream; each conversion delays the signal
    by 12 samples at the higher rate. */
class CFIRFilter_Polyphase_gen
{
public:
    virtual ~CFIRFilter_Polyphase_gen() = default;

    /** n input samples give 2n output samples at twice the rate, with gain 2. */
    virtual void upsample (int n, float* out, const float* in) = 0;

    /** 2n input samples give n output samples at half the rate. out may be in. */
    virtual void downsample (int n, float* out, const float* in) = 0;

    /** Clears both branches and the held odd output. */
    virtual void reset() = 0;

    /** upsample of one sample: its two outputs. */
    virtual void upsampleSample (float x, float& first, float& second) = 0;

    /** downsample of one input pair taken one half at a time: the even input gives the
        output, the odd input that follows it only feeds the next output. */
    virtual float downsampleEvenHalf (float x) = 0;
    virtual void downsampleOddHalf (float x) = 0;

protected:
    // The branch types are exact, so these calls bypass virtual dispatch.

    template <typename Even, typename Odd>
    static void upsampleOne (Even& even, Odd& odd, float x, float& first, float& second)
    {
        first = 2.0f * even.Even::processSample (x);
        second = 2.0f * odd.Odd::processSample (x);
    }

    template <typename Even>
    float downsampleEven (Even& even, float x)
    {
        return even.Even::processSample (x) + previousOdd;
    }

    template <typename Odd>
    void downsampleOdd (Odd& odd, float x)
    {
        previousOdd = odd.Odd::processSample (x);
    }

    template <typename Even, typename Odd>
    static void upsampleBlock (Even& even, Odd& odd, int n, float* out, const float* in)
    {
        for (int i = 0; i < n; ++i)
            upsampleOne (even, odd, in[i], out[2 * i], out[2 * i + 1]);
    }

    template <typename Even, typename Odd>
    void downsampleBlock (Even& even, Odd& odd, int n, float* out, const float* in)
    {
        for (int i = 0; i < n; ++i)
        {
            out[i] = downsampleEven (even, in[2 * i]);
            downsampleOdd (odd, in[2 * i + 1]);
        }
    }

    template <typename Even, typename Odd>
    void resetBranches (Even& even, Odd& odd)
    {
        previousOdd = 0.0f;
        even.reset();
        odd.reset();
    }

    float previousOdd = 0.0f; // the odd branch runs one output behind the even one
};
