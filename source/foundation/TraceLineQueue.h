#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

constexpr int maxTraceMessageBytes = 4096;

/** One trace message waiting to be written, held in fixed storage. */
struct TraceLine
{
    juce::int64 timeMs = 0;
    bool withLevel = false;
    int length = 0;
    char text[maxTraceMessageBytes + 1] = {};
};

/** A bounded queue of trace lines that any number of threads may fill and empty
    without locks or allocation: each slot carries a sequence number that says
    whether it is free for the writer of a position or ready for its reader. */
class TraceLineQueue
{
public:
    static constexpr size_t capacity = 32;

    TraceLineQueue() noexcept
    {
        for (size_t i = 0; i < capacity; ++i)
            cells[i].sequence.store (i, std::memory_order_relaxed);
    }

    /** Claims a free slot, lets fill (TraceLine&) write it and publishes it.
        Returns false, without calling fill, when the queue is full. */
    template <typename Fill>
    bool push (Fill&& fill) noexcept
    {
        auto position = writePosition.load (std::memory_order_relaxed);

        for (;;)
        {
            auto& cell = cells[position % capacity];
            const auto sequence = cell.sequence.load (std::memory_order_acquire);
            const auto difference = static_cast<std::ptrdiff_t> (sequence) - static_cast<std::ptrdiff_t> (position);

            if (difference < 0)
                return false;

            if (difference == 0 && writePosition.compare_exchange_weak (position, position + 1, std::memory_order_relaxed))
            {
                fill (cell.line);
                cell.sequence.store (position + 1, std::memory_order_release);
                return true;
            }

            if (difference > 0)
                position = writePosition.load (std::memory_order_relaxed);
        }
    }

    /** Hands the oldest published line to use (const TraceLine&) and frees its slot.
        Returns false when no line is ready. */
    template <typename Use>
    bool pop (Use&& use)
    {
        auto position = readPosition.load (std::memory_order_relaxed);

        for (;;)
        {
            auto& cell = cells[position % capacity];
            const auto sequence = cell.sequence.load (std::memory_order_acquire);
            const auto difference = static_cast<std::ptrdiff_t> (sequence) - static_cast<std::ptrdiff_t> (position + 1);

            if (difference < 0)
                return false;

            if (difference == 0 && readPosition.compare_exchange_weak (position, position + 1, std::memory_order_relaxed))
            {
                use (static_cast<const TraceLine&> (cell.line));
                cell.sequence.store (position + capacity, std::memory_order_release);
                return true;
            }

            if (difference > 0)
                position = readPosition.load (std::memory_order_relaxed);
        }
    }

private:
    struct Cell
    {
        std::atomic<size_t> sequence { 0 };
        TraceLine line;
    };

    std::array<Cell, capacity> cells;
    alignas (64) std::atomic<size_t> writePosition { 0 };
    alignas (64) std::atomic<size_t> readPosition { 0 };
};
