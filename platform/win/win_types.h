#pragma once
// Fixed-width integer types under the host platform's names. Their widths are
// the platform's (DWORD is 32 bits), not those of the Linux C types.
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using ULONGLONG = std::uint64_t;
using LSTATUS = LONG;

struct FILETIME {
    DWORD dwLowDateTime = 0;
    DWORD dwHighDateTime = 0;
};
