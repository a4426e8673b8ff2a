#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>

/** Layout of a cabinet body: 192 blocks of 1992 signed 24-bit samples, one block
    per microphone, side, position and term, each closed by four check bytes. */
namespace cabinet
{
constexpr int numMicrophones = 8;
constexpr int numSides = 2;                 // 0 back, 1 front
constexpr int numPositions = 4;             // corners of the distance / centre plane
constexpr int numTerms = 3;                 // x, x squared, x cubed
constexpr int numSlots = numMicrophones * numSides * numPositions;
constexpr int numBlocks = numSlots * numTerms;
constexpr int blockSamples = 1992;
constexpr int blockSampleBytes = blockSamples * 3;
constexpr int blockBytes = blockSampleBytes + 4;
constexpr int bodySize = numBlocks * blockBytes;   // 1,148,160
constexpr int spectrumBins = 1025;

constexpr int slotIndex (int microphone, int side, int position) noexcept
{
    return (microphone * numSides + side) * numPositions + position;
}

constexpr int blockIndex (int microphone, int side, int position, int term) noexcept
{
    return slotIndex (microphone, side, position) * numTerms + term;
}

/** Writes 1992 samples (clipped to the 24-bit range) and their per-block check bytes. */
void encodeBlock (const float* samples, juce::uint8* block) noexcept;

/** Finds the body inside a whole cabinet data file: 4-byte little-endian header
    length N, N header bytes, then the body. True when the size is exactly
    N + 4 + bodySize; bodyOffset is then N + 4. */
bool locateBody (const void* data, size_t size, size_t& bodyOffset) noexcept;
} // namespace cabinet

/** Measured and intermediate data of one kernel term. */
struct ImpulseTermData
{
    using Impulse = std::array<float, cabinet::blockSamples>;

    std::array<Impulse, cabinet::numSlots> measured {};
    Impulse interpolated {};
    std::array<float, cabinet::spectrumBins> magnitude {};   // spectrum-form user file
    std::array<float, cabinet::spectrumBins> phase {};       // radians
    std::array<float, 2048> packedSpectrum {};
};

using ImpulseTermSet = std::array<ImpulseTermData, cabinet::numTerms>;

/** The two running check sums, carried from block to block while a body is read. */
struct CabinetRunningSums
{
    int sum1 = 0;
    int sum2 = 0;
};

/** Converts the body's 192 blocks into the terms' measured impulses. A block
    that matches neither check scheme is zeroed, and so are the same slot of
    every later term (those blocks are not read). Returns 0 when every block
    passed, else 3. */
int readCabinetBlocks (const juce::uint8* body, ImpulseTermSet& terms, CabinetRunningSums& sums) noexcept;
