/*
 * Walks a byte block from front to back with a position that stays within its size, so
 * getRemaining cannot wrap. Numbers are fetched through take, while readText and skip make the
 * same check themselves. A request that does not fit moves the position to the end, so the fields
 * after it read as zero too.
 */
#include "processor/StateReader.h"

#include "foundation/Utilities.h"

// A null block counts as empty, whatever size is passed with it.
StateReader::StateReader (const void* data, size_t dataSize) noexcept
    : bytes (static_cast<const juce::uint8*> (data)), size (data != nullptr ? dataSize : 0)
{
}

bool StateReader::take (void* destination, size_t count) noexcept
{
    if (count > getRemaining())
    {
        position = size;
        exhausted = true;
        std::memset (destination, 0, count);
        return false;
    }

    std::memcpy (destination, bytes + position, count);
    position += count;
    return true;
}

juce::int32 StateReader::readInt() noexcept
{
    juce::uint8 raw[4];
    take (raw, sizeof (raw));
    return (juce::int32) juce::ByteOrder::littleEndianInt (raw);
}

float StateReader::readFloat() noexcept
{
    const auto bits = (juce::uint32) readInt();
    float value;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

juce::uint8 StateReader::readByte() noexcept
{
    juce::uint8 value;
    take (&value, 1);
    return value;
}

juce::int32 StateReader::peekInt() const noexcept
{
    // A peek past the end gives 0 but does not mark the reader exhausted.
    if (getRemaining() < 4)
        return 0;

    return (juce::int32) juce::ByteOrder::littleEndianInt (bytes + position);
}

juce::String StateReader::readText() noexcept
{
    const auto count = readInt();

    if (count <= 0)
        return {};

    if ((size_t) count > getRemaining())
    {
        // The count is known not to fit, so this call moves to the end and marks the reader
        // exhausted.
        skip ((size_t) count);
        return {};
    }

    const auto* start = bytes + position;
    position += (size_t) count;
    return textFromUtf8 (start, (size_t) count);
}

void StateReader::skip (size_t count) noexcept
{
    if (count > getRemaining())
    {
        position = size;
        exhausted = true;
        return;
    }

    position += count;
}
