#pragma once

#include <cstddef>

/** Frees buffer (when set) and allocates count zeroed floats, 16-byte aligned when the
    process-wide SSE level is non-zero. A count below 1 leaves buffer null. */
void allocateSampleBuffer (float*& buffer, int count);

/** Frees a buffer from allocateSampleBuffer and sets it to null. */
void freeSampleBuffer (float*& buffer) noexcept;

/** Owns one buffer from allocateSampleBuffer. */
class SampleBuffer
{
public:
    SampleBuffer() = default;
    explicit SampleBuffer (int count) { allocate (count); }
    ~SampleBuffer() { freeSampleBuffer (samples); }

    SampleBuffer (const SampleBuffer&) = delete;
    SampleBuffer& operator= (const SampleBuffer&) = delete;
    SampleBuffer (SampleBuffer&& other) noexcept;
    SampleBuffer& operator= (SampleBuffer&& other) noexcept;

    /** Replaces the content with count zeros. Allocates: not for the audio thread. */
    void allocate (int count);
    void release() noexcept;
    void clear() noexcept;

    float* data() noexcept { return samples; }
    const float* data() const noexcept { return samples; }
    int size() const noexcept { return length; }

private:
    float* samples = nullptr;
    int length = 0;
};
