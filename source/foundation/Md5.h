#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

/** The MD5 message digest (RFC 1321) of a byte sequence. */
std::array<std::uint8_t, 16> md5Digest (const std::uint8_t* bytes, std::size_t count);
