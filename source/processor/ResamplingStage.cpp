/*
 * Converts audio by a factor of two on the way into and out of a render step. prepare picks the
 * mode, the filters and the work buffer. A block then passes through convertUp and
 * convertBackDown, or through convertDown and convertBackUp, where the second step relies on the
 * pair flags left by the first.
 */
#include "processor/ResamplingStage.h"

#include "dsp/CFIRFilter_Polyphase_fpu.h"
#include "dsp/CFIRFilter_Polyphase_sse.h"

static std::unique_ptr<CFIRFilter_Polyphase_gen> makePolyphaseFilter (bool useSse)
{
    if (useSse)
        return std::make_unique<CFIRFilter_Polyphase_sse>();

    return std::make_unique<CFIRFilter_Polyphase_fpu>();
}

int ResamplingStage::internalRateFor (double hostRate)
{
    const auto rate = static_cast<int> (hostRate);

    if (rate == 44100 || rate == 48000)
        return rate * 2;

    // 176400 becomes 88200 and 192000 becomes 96000; a rate outside the four listed, such as
    // 88200, comes back unchanged and so selects direct mode.
    if (rate == 176400 || rate == 192000)
        return rate / 2;

    return rate;
}

void ResamplingStage::prepare (double hostRate, int hostBlockSize, int numChannels, bool useSse)
{
    const auto internalRate = internalRateFor (hostRate);
    const auto rate = static_cast<int> (hostRate);

    mode = internalRate > rate ? Mode::upsampling
         : internalRate < rate ? Mode::downsampling
                               : Mode::direct;

    if (mode == Mode::direct)
    {
        work.setSize (0, 0);
        return;
    }

    for (size_t channel = 0; channel < 2; ++channel)
    {
        // A filter from an earlier call is kept, so useSse decides the type just for an empty
        // slot.
        if (upsamplers[channel] == nullptr)
            upsamplers[channel] = makePolyphaseFilter (useSse);

        if (downsamplers[channel] == nullptr)
            downsamplers[channel] = makePolyphaseFilter (useSse);
    }

    // mode must be set by now, because getMaxInternalBlock reads it.
    work.setSize (juce::jmax (2, numChannels), getMaxInternalBlock (hostBlockSize));
    work.clear();
}

int ResamplingStage::getMaxInternalBlock (int hostBlockSize) const noexcept
{
    switch (mode)
    {
        case Mode::upsampling:   return 2 * hostBlockSize;
        // The extra sample is for an odd block that ends inside a pair: 5 host samples give 2
        // pairs and one half-converted sample, 3 in all.
        case Mode::downsampling: return hostBlockSize / 2 + 1;
        default:                 return hostBlockSize;
    }
}

void ResamplingStage::reset()
{
    for (auto* filters : { &upsamplers, &downsamplers })
        for (auto& filter : *filters)
            if (filter != nullptr)
                filter->reset();

    pairOpenAtStart = pairOpenAtEnd = false;
    heldOutput.fill (0.0f);
}

int ResamplingStage::convertUp (juce::AudioBuffer<float>& buffer, int start, int n, int channels)
{
    for (int channel = 0; channel < channels; ++channel)
        upsamplers[(size_t) channel]->upsample (n, work.getWritePointer (channel), buffer.getReadPointer (channel, start));

    return 2 * n;
}

void ResamplingStage::convertBackDown (juce::AudioBuffer<float>& buffer, int start, int n, int channels)
{
    for (int channel = 0; channel < channels; ++channel)
        downsamplers[(size_t) channel]->downsample (n, buffer.getWritePointer (channel, start), work.getReadPointer (channel));
}

int ResamplingStage::convertDown (juce::AudioBuffer<float>& buffer, int start, int n, int channels)
{
    // With a pair open at the start, n = 5 leaves 4 samples, so 2 pairs and nothing open; n = 4
    // leaves 3, so 1 pair and a new open one.
    const int first = pairOpenAtStart ? 1 : 0;
    const int pairs = (n - first) / 2;
    pairOpenAtEnd = (n - first) % 2 != 0;

    for (int channel = 0; channel < channels; ++channel)
    {
        auto& filter = *downsamplers[(size_t) channel];
        const auto* input = buffer.getReadPointer (channel, start);
        auto* internal = work.getWritePointer (channel);

        // This sample completes the earlier pair and yields no internal sample, as that one was
        // already produced when the pair opened.
        if (pairOpenAtStart)
            filter.downsampleOddHalf (input[0]);

        filter.downsample (pairs, internal, input + first);

        if (pairOpenAtEnd)
            internal[pairs] = filter.downsampleEvenHalf (input[n - 1]);
    }

    return pairs + (pairOpenAtEnd ? 1 : 0);
}

void ResamplingStage::convertBackUp (juce::AudioBuffer<float>& buffer, int start, int n, int channels, int internal)
{
    // The last internal sample of an open pair has room for just its first output here; the second
    // waits in heldOutput for the next block's output[0].
    const int whole = pairOpenAtEnd ? internal - 1 : internal;

    for (int channel = 0; channel < channels; ++channel)
    {
        auto& filter = *upsamplers[(size_t) channel];
        auto* output = buffer.getWritePointer (channel, start);
        const auto* source = work.getReadPointer (channel);
        const int first = pairOpenAtStart ? 1 : 0;

        if (pairOpenAtStart)
            output[0] = heldOutput[(size_t) channel];

        filter.upsample (whole, output + first, source);

        if (pairOpenAtEnd)
            filter.upsampleSample (source[whole], output[n - 1], heldOutput[(size_t) channel]);
    }

    // Carried over after the loop, because every channel must see the same old start flag.
    pairOpenAtStart = pairOpenAtEnd;
}
