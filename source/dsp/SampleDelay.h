#pragma once

#include <cstddef>
#include <vector>

/** A fixed delay of whole samples for one channel; sized outside the audio thread. */
class SampleDelay
{
public:
    /** Sets the delay and clears the line. Allocates: call from prepareToPlay only. */
    void prepare (int delaySamples);
    void clear();

    /** Takes numSamples samples into the line without giving any out, so that a later
        process() continues from them. */
    void push (const float* samples, int numSamples) noexcept;

    /** Delays numSamples samples in place. */
    void process (float* samples, int numSamples) noexcept;
    void process (double* samples, int numSamples) noexcept;

    int getDelay() const noexcept { return static_cast<int> (line.size()); }

private:
    template <typename Sample>
    void processSamples (Sample* samples, int numSamples) noexcept;

    std::vector<float> line;
    size_t position = 0;
};
