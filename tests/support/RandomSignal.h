#pragma once

#include <cstddef>
#include <random>
#include <vector>

namespace kestrin::test
{
/** Values spread evenly over -amplitude .. amplitude, the same for the same seed. */
inline std::vector<float> randomSamples (std::size_t count, unsigned seed, float amplitude = 1.0f)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-amplitude, amplitude);
    std::vector<float> samples (count);

    for (auto& sample : samples)
        sample = distribution (generator);

    return samples;
}
}
