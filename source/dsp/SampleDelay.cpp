/*
 * Delays one channel through a circular line whose size is the delay itself, so the slot at
 * position holds both the oldest sample and the place for the newest. Pushing and processing
 * advance the same position and can be mixed freely. A delay of zero leaves the line empty, and
 * samples then pass through unchanged.
 */
#include "dsp/SampleDelay.h"

#include <algorithm>

void SampleDelay::prepare (int delaySamples)
{
    line.assign (static_cast<size_t> (std::max (0, delaySamples)), 0.0f);
    position = 0;
}

void SampleDelay::clear()
{
    std::fill (line.begin(), line.end(), 0.0f);
    position = 0;
}

void SampleDelay::push (const float* samples, int numSamples) noexcept
{
    if (line.empty() || numSamples <= 0)
        return;

    // Only the last line.size() samples stay in the line.
    const auto length = line.size();
    const auto count = static_cast<size_t> (numSamples);
    const auto skipped = count > length ? count - length : 0;
    // With length 4, position 1 and 6 samples, 2 are skipped and writing starts at 3, ending where
    // all 6 would have ended.
    position = (position + skipped) % length;

    for (auto i = skipped; i < count; ++i)
    {
        line[position] = samples[i];

        if (++position == length)
            position = 0;
    }
}

template <typename Sample>
void SampleDelay::processSamples (Sample* samples, int numSamples) noexcept
{
    if (line.empty())
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto delayed = line[position];
        line[position] = static_cast<float> (samples[i]);
        samples[i] = static_cast<Sample> (delayed);

        if (++position == line.size())
            position = 0;
    }
}

void SampleDelay::process (float* samples, int numSamples) noexcept
{
    processSamples (samples, numSamples);
}

void SampleDelay::process (double* samples, int numSamples) noexcept
{
    processSamples (samples, numSamples);
}
