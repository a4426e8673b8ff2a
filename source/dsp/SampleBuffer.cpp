/*
 * Manages zero-filled float arrays through two free functions, with a move-only owner on top of
 * them. Allocation frees the old block first, so two blocks never exist side by side and the old
 * content is lost even when the new request fails. The owner's length follows its pointer, so an
 * empty buffer has size 0.
 */
#include "dsp/SampleBuffer.h"

#include "foundation/SseLevel.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

void allocateSampleBuffer (float*& buffer, int count)
{
    freeSampleBuffer (buffer);
    if (count < 1)
        return;

    // With alignment on, 5 floats take 20 bytes and the request is rounded up to 32.
    const auto bytes = static_cast<size_t> (count) * sizeof (float);
    // aligned_alloc needs a size that is a multiple of the alignment; both forms are freed by free().
    void* memory = giSSELevel.load() != 0 ? std::aligned_alloc (16, (bytes + 15) & ~size_t (15))
                                          : std::malloc (bytes);
    if (memory == nullptr)
        throw std::bad_alloc();

    std::memset (memory, 0, bytes);
    buffer = static_cast<float*> (memory);
}

void freeSampleBuffer (float*& buffer) noexcept
{
    std::free (buffer);
    buffer = nullptr;
}

SampleBuffer::SampleBuffer (SampleBuffer&& other) noexcept
    : samples (std::exchange (other.samples, nullptr)), length (std::exchange (other.length, 0))
{
}

SampleBuffer& SampleBuffer::operator= (SampleBuffer&& other) noexcept
{
    // Without this test a self-move would free the samples it is about to keep.
    if (this != &other)
    {
        freeSampleBuffer (samples);
        samples = std::exchange (other.samples, nullptr);
        length = std::exchange (other.length, 0);
    }
    return *this;
}

void SampleBuffer::allocate (int count)
{
    allocateSampleBuffer (samples, count);
    length = samples != nullptr ? count : 0;
}

void SampleBuffer::release() noexcept
{
    freeSampleBuffer (samples);
    length = 0;
}

void SampleBuffer::clear() noexcept
{
    if (samples != nullptr)
        std::memset (samples, 0, static_cast<size_t> (length) * sizeof (float));
}
