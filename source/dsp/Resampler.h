#pragma once

#include <functional>
#include <vector>

/** A fixed-ratio sample-rate converter over libresample (high-quality mode) that
    converts one buffer at a time, each from a cleared history. */
class Resampler
{
public:
    using StopCheck = std::function<bool()>;

    Resampler() = default;
    ~Resampler();

    Resampler (const Resampler&) = delete;
    Resampler& operator= (const Resampler&) = delete;

    /** Prepares conversions of inLength samples at inRate into outLength samples at
        outRate. Returns false (and logs) when a rate or length is not positive or
        the converter cannot be opened; process then leaves buffers unchanged. */
    bool setup (int inRate, int outRate, int inLength, int outLength);

    /** Converts the first inLength samples of data and writes outLength samples back
        (positions the converter did not reach become 0). Returns false when it did
        nothing: not set up, or stopped by shouldStop between chunks. */
    bool process (float* data, const StopCheck& shouldStop = {});

    double getFactor() const noexcept { return factor; }

private:
    bool reopen();
    void close() noexcept;

    void* handle = nullptr;
    int inputLength = 0;
    int outputLength = 0;
    double factor = 1.0;
    std::vector<float> output;
};
