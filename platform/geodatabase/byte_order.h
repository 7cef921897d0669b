#pragma once
// Numbers stored in files of either byte order (geometry blobs, shapefiles
// and their indexes), read from bytes already in memory.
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

inline std::uint32_t read_u32(const unsigned char* at, bool little_endian)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= std::uint32_t(at[little_endian ? i : 3 - i]) << (8 * i);
    return value;
}

inline std::uint64_t read_u64(const unsigned char* at, bool little_endian)
{
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value |= std::uint64_t(at[little_endian ? i : 7 - i]) << (8 * i);
    return value;
}

}  // namespace gdb
