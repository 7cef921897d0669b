#pragma once
// A count the user sets as a DWORD under general_key(), as the bounds on
// what one shape may cost are set.
#include <cstddef>
#include <optional>
#include <string>

namespace velkor {

// The DWORD that lifts a bound altogether.
inline constexpr std::size_t unbounded_count = 0xFFFFFFFF;

struct StoredCount {
    // Not set: both empty. A DWORD: its count. Anything else: the stored
    // value as a registry file writes it ("-1", hex:01, hex(b):…), for the
    // warning that names it.
    std::optional<std::size_t> count;
    std::wstring unusable;
};

StoredCount read_count_setting(const wchar_t* name);

}  // namespace velkor
