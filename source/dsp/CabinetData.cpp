/*
 * Converts between float impulses and the checked 24-bit blocks of a cabinet body. Samples are
 * stored low byte first, check words high byte first. The reader accepts either of two checksum
 * schemes, one restarted for each block and one carried through the body, while the writer
 * produces the per-block one.
 */
#include "dsp/CabinetData.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float sampleScale = 1.0f / 2147483648.0f;   // 2^-31

int checkWord (const juce::uint8* bytes) noexcept
{
    return (bytes[0] << 8) | bytes[1];
}

void convertBlock (const juce::uint8* block, float* samples) noexcept
{
    for (int i = 0; i < cabinet::blockSamples; ++i)
    {
        const juce::uint8* s = block + 3 * i;
        // The three bytes fill the top of the word, which puts the sign in bit 31; bytes 00 00 40
        // give 0x40000000, or 0.5. The 24 significant bits fit a float exactly.
        const auto word = static_cast<juce::uint32> ((s[2] << 24) | (s[1] << 16) | (s[0] << 8));
        samples[i] = static_cast<float> (static_cast<juce::int32> (word)) * sampleScale;
    }
}

/** Per-block sums: unsigned bytes, modulo 65536. */
void blockSums (const juce::uint8* block, int& t1, int& t2) noexcept
{
    t1 = 0;
    t2 = 0;
    for (int i = 0; i < cabinet::blockSampleBytes; ++i)
    {
        t1 = (t1 + block[i]) % 65536;
        // Summing the sums makes byte order count: 1, 2 gives t2 = 4, while 2, 1 gives 5.
        t2 = (t2 + t1) % 65536;
    }
}

/** Running sums: signed bytes, remainder with the sign of the dividend. */
void addRunningSums (const juce::uint8* block, CabinetRunningSums& sums) noexcept
{
    for (int i = 0; i < cabinet::blockSampleBytes; ++i)
    {
        sums.sum1 = (sums.sum1 + static_cast<juce::int8> (block[i])) % 65536;
        sums.sum2 = (sums.sum2 + sums.sum1) % 65536;
    }
}

bool blockPasses (const juce::uint8* block, const CabinetRunningSums& sums) noexcept
{
    // sums must already include this block. The mask maps negative remainders to 16 bits, so -1
    // compares as 65535.
    const int stored1 = checkWord (block + cabinet::blockSampleBytes);
    const int stored2 = checkWord (block + cabinet::blockSampleBytes + 2);
    if ((sums.sum1 & 0xffff) == stored1 && (sums.sum2 & 0xffff) == stored2)
        return true;

    int t1 = 0, t2 = 0;
    blockSums (block, t1, t2);
    return t1 == stored1 && t2 == stored2;
}
} // namespace

namespace cabinet
{
void encodeBlock (const float* samples, juce::uint8* block) noexcept
{
    for (int i = 0; i < blockSamples; ++i)
    {
        const double scaled = std::round (static_cast<double> (samples[i]) * 8388608.0);
        // Full scale is asymmetric: 1.0 scales to 8388608 and is clipped to 8388607, while -1.0
        // fits.
        const auto value = static_cast<juce::int32> (std::clamp (scaled, -8388608.0, 8388607.0));
        const auto bits = static_cast<juce::uint32> (value);
        block[3 * i] = static_cast<juce::uint8> (bits & 0xff);
        block[3 * i + 1] = static_cast<juce::uint8> ((bits >> 8) & 0xff);
        block[3 * i + 2] = static_cast<juce::uint8> ((bits >> 16) & 0xff);
    }

    int t1 = 0, t2 = 0;
    blockSums (block, t1, t2);
    block[blockSampleBytes] = static_cast<juce::uint8> (t1 >> 8);
    block[blockSampleBytes + 1] = static_cast<juce::uint8> (t1 & 0xff);
    block[blockSampleBytes + 2] = static_cast<juce::uint8> (t2 >> 8);
    block[blockSampleBytes + 3] = static_cast<juce::uint8> (t2 & 0xff);
}

bool locateBody (const void* data, size_t size, size_t& bodyOffset) noexcept
{
    if (data == nullptr || size < 4)
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (data);
    // Held in 64 bits so that adding to a length near 2^32 cannot wrap. A 100-byte header needs a
    // size of 1,148,264 and gives offset 104; on failure bodyOffset is left untouched.
    const juce::uint64 headerLength = juce::ByteOrder::littleEndianInt (bytes);
    if (static_cast<juce::uint64> (size) != headerLength + 4 + static_cast<juce::uint64> (bodySize))
        return false;

    bodyOffset = static_cast<size_t> (headerLength + 4);
    return true;
}
} // namespace cabinet

// body must hold bodySize bytes, as no length is checked here.
int readCabinetBlocks (const juce::uint8* body, ImpulseTermSet& terms, CabinetRunningSums& sums) noexcept
{
    sums = {};
    bool allPassed = true;

    for (int slot = 0; slot < cabinet::numSlots; ++slot)
    {
        for (int term = 0; term < cabinet::numTerms; ++term)
        {
            // Terms vary fastest: slot 5, term 1 is block 16.
            const juce::uint8* block = body + static_cast<size_t> (slot * cabinet::numTerms + term) * cabinet::blockBytes;
            auto& samples = terms[static_cast<size_t> (term)].measured[static_cast<size_t> (slot)];
            convertBlock (block, samples.data());
            // Must precede the check, which compares sums that include this block.
            addRunningSums (block, sums);

            if (blockPasses (block, sums))
                continue;

            allPassed = false;
            // Starts at the failing term, whose samples were already converted; a failure at term
            // 1 clears terms 1 and 2 and keeps term 0.
            for (int later = term; later < cabinet::numTerms; ++later)
                terms[static_cast<size_t> (later)].measured[static_cast<size_t> (slot)].fill (0.0f);
            break;
        }
    }

    return allPassed ? 0 : 3;
}
