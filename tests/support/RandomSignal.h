#pragma once

#include <cstddef>
#include <random>
#include <vector>

namespace kestrin::test
{
/** Values spread evenly over -1 .. 1, the same for the same seed. */
inline std::vector<float> randomSamples (std::size_t count, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);
    std::vector<float> samples (count);

    for (auto& sample : samples)
        sample = distribution (generator);

    return samples;
}
}
