#pragma once

#include <atomic>

/** A line's view of the processor's host values: element r is row r of the line.
    Values are single floats shared between the host's threads and the audio thread. */
class ParameterBlock
{
public:
    ParameterBlock() = default;
    explicit ParameterBlock (const std::atomic<float>* lineBase) : base (lineBase) {}

    float operator[] (int row) const { return base[row].load (std::memory_order_relaxed); }
    bool isValid() const { return base != nullptr; }

private:
    const std::atomic<float>* base = nullptr;
};
