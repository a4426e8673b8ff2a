#pragma once

#include <juce_core/juce_core.h>

/** Larger saved states are refused unread (a state of every line is below 100 kB). */
constexpr int maxStateBytes = 8 << 20;

/** Reads little-endian fields from a block of bytes without ever reading past
    its end: a field that does not fit reads as zero and marks the reader
    exhausted, so a cut-short block restores what it holds. */
class StateReader
{
public:
    StateReader (const void* data, size_t size) noexcept;

    juce::int32 readInt() noexcept;
    float readFloat() noexcept;
    juce::uint8 readByte() noexcept;
    /** A 32-bit byte count followed by that many bytes of UTF-8; empty when the
        count is 0 or less, the bytes are not all there or are not valid UTF-8. */
    juce::String readText() noexcept;
    /** Reads a byte count and returns it without consuming the bytes. */
    juce::int32 peekInt() const noexcept;

    void skip (size_t bytes) noexcept;
    bool isExhausted() const noexcept { return exhausted; }
    size_t getPosition() const noexcept { return position; }
    size_t getRemaining() const noexcept { return size - position; }
    const juce::uint8* getCurrent() const noexcept { return bytes + position; }

private:
    bool take (void* destination, size_t count) noexcept;

    const juce::uint8* bytes;
    size_t size;
    size_t position = 0;
    bool exhausted = false;
};
