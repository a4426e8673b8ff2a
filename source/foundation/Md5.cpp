/*
 * Computes the 16-byte MD5 digest of a byte range held in memory. md5Digest sends the full 64-byte
 * blocks straight from the caller's buffer through processBlock, then a padded copy of the
 * remaining bytes. The four state words carry the result from one block to the next, so the blocks
 * must be processed in order.
 */
#include "foundation/Md5.h"

#include <cmath>
#include <vector>

namespace
{
constexpr std::uint32_t shifts[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
    5, 9, 14, 20, 5, 9, 14, 20, 5, 9, 14, 20, 5, 9, 14, 20,
    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21
};

/** The sine table of the algorithm: floor (|sin (i + 1)| * 2^32). */
const std::array<std::uint32_t, 64>& sineTable()
{
    static const auto table = []
    {
        std::array<std::uint32_t, 64> t {};
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = static_cast<std::uint32_t> (std::floor (std::fabs (std::sin (static_cast<double> (i + 1))) * 4294967296.0));
        return t;
    }();
    return table;
}

std::uint32_t rotateLeft (std::uint32_t x, std::uint32_t n)
{
    // n must lie in 1..31, since shifting a 32-bit value by 32 is undefined; the shifts table
    // holds 4 to 23.
    return (x << n) | (x >> (32 - n));
}

std::uint32_t readLittleEndian (const std::uint8_t* p)
{
    return static_cast<std::uint32_t> (p[0]) | (static_cast<std::uint32_t> (p[1]) << 8)
         | (static_cast<std::uint32_t> (p[2]) << 16) | (static_cast<std::uint32_t> (p[3]) << 24);
}

void processBlock (std::uint32_t state[4], const std::uint8_t* block)
{
    std::uint32_t words[16];
    for (int i = 0; i < 16; ++i)
        words[i] = readLittleEndian (block + 4 * i);

    auto a = state[0], b = state[1], c = state[2], d = state[3];
    const auto& sines = sineTable();

    for (std::uint32_t i = 0; i < 64; ++i)
    {
        std::uint32_t f, g;

        // Each group of 16 rounds reads all 16 words once, in its own order: round 17 takes (5 *
        // 17 + 1) % 16 = word 6.
        if (i < 16)      { f = (b & c) | (~b & d); g = i; }
        else if (i < 32) { f = (d & b) | (~d & c); g = (5 * i + 1) % 16; }
        else if (i < 48) { f = b ^ c ^ d;          g = (3 * i + 5) % 16; }
        else             { f = c ^ (b | ~d);       g = (7 * i) % 16; }

        const auto next = b + rotateLeft (a + f + sines[i] + words[g], shifts[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }

    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}
}

std::array<std::uint8_t, 16> md5Digest (const std::uint8_t* bytes, std::size_t count)
{
    std::uint32_t state[4] = { 0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476 };

    const auto whole = count - count % 64;
    for (std::size_t offset = 0; offset < whole; offset += 64)
        processBlock (state, bytes + offset);

    // The tail, a 1 bit, zeros up to 56 bytes modulo 64, then the bit length.
    std::vector<std::uint8_t> tail (bytes + whole, bytes + count);
    tail.push_back (0x80);
    // A remainder of 55 bytes is 56 with the marker and needs no zeros, giving one block; a
    // remainder of 56 is padded to 120, giving two.
    while (tail.size() % 64 != 56)
        tail.push_back (0);

    const auto bitLength = static_cast<std::uint64_t> (count) * 8;
    // The length goes out low byte first, in the same order as readLittleEndian takes the words
    // in.
    for (int i = 0; i < 8; ++i)
        tail.push_back (static_cast<std::uint8_t> (bitLength >> (8 * i)));

    for (std::size_t offset = 0; offset < tail.size(); offset += 64)
        processBlock (state, tail.data() + offset);

    std::array<std::uint8_t, 16> digest {};
    for (int i = 0; i < 16; ++i)
        digest[static_cast<size_t> (i)] = static_cast<std::uint8_t> (state[i / 4] >> (8 * (i % 4)));

    return digest;
}
