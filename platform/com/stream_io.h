#pragma once
// Typed little-endian reads and writes on a stream. A read that cannot get
// all its bytes raises _com_error STG_E_READFAULT saying how many came.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/com/guid.h"
#include "platform/com/stream.h"

namespace com {

void read_exact(IStream& stream, void* buffer, std::size_t size);

template <class T>
requires std::is_arithmetic_v<T> || std::is_enum_v<T> T read_value(IStream& stream)
{
    unsigned char bytes[sizeof(T)];
    read_exact(stream, bytes, sizeof bytes);
    if constexpr (std::endian::native == std::endian::big)
        std::reverse(bytes, bytes + sizeof bytes);
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

template <class T>
requires std::is_arithmetic_v<T> || std::is_enum_v<T>
void write_value(IStream& stream, T value)
{
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof value);
    if constexpr (std::endian::native == std::endian::big)
        std::reverse(bytes, bytes + sizeof bytes);
    stream.Write(bytes, sizeof bytes);
}

std::vector<std::uint8_t> read_bytes(IStream& stream, std::size_t size);
void write_bytes(IStream& stream, const std::vector<std::uint8_t>& bytes);

// A 32-bit count of UTF-16 code units, then the units (no terminator).
std::wstring read_counted_string(IStream& stream);
void write_counted_string(IStream& stream, const std::wstring& text);

// The 16 bytes of a GUID in the platform's binary layout.
GUID read_guid(IStream& stream);
void write_guid(IStream& stream, const GUID& guid);

std::uint64_t stream_position(IStream& stream);
std::uint64_t stream_size(IStream& stream);

}  // namespace com
