#pragma once
// Numbers stored in files of either byte order (geometry blobs, shapefiles
// and their indexes), read from bytes already in memory.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace gdb {

inline double read_double(const unsigned char* at, bool little_endian)
{
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = little_endian ? at[i] : at[7 - i];
    double value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

inline std::uint16_t read_u16(const unsigned char* at, bool little_endian)
{
    return static_cast<std::uint16_t>(little_endian ? at[0] | at[1] << 8 : at[1] | at[0] << 8);
}

// One load each, swapped only when the file's order is not the machine's:
// index walks read millions of them.
inline std::uint32_t read_u32(const unsigned char* at, bool little_endian)
{
    std::uint32_t value;
    std::memcpy(&value, at, sizeof value);
    if (little_endian != (std::endian::native == std::endian::little))
        value = __builtin_bswap32(value);
    return value;
}

inline std::uint64_t read_u64(const unsigned char* at, bool little_endian)
{
    std::uint64_t value;
    std::memcpy(&value, at, sizeof value);
    if (little_endian != (std::endian::native == std::endian::little))
        value = __builtin_bswap64(value);
    return value;
}

// A little-endian number of `size` bytes (up to 8), such as the 4- to
// 6-byte row offsets of a file geodatabase table.
inline std::uint64_t read_uint_le(const unsigned char* at, std::size_t size)
{
    std::uint64_t value = 0;
    for (std::size_t i = size; i-- > 0;)
        value = (value << 8) | at[i];
    return value;
}

}  // namespace gdb
