#pragma once
// 128-bit identifiers of classes and interfaces, in the platform's layout.
#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct GUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::array<std::uint8_t, 8> Data4{};

    friend bool operator==(const GUID&, const GUID&) = default;
    bool is_null() const noexcept { return *this == GUID{}; }
};

using CLSID = GUID;
using IID = GUID;

inline constexpr GUID GUID_NULL{};

namespace com {

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case digits.
std::wstring to_wstring(const GUID& guid);
std::string to_string(const GUID& guid);

// Strict registry form with braces and 8-4-4-4-12 digits; nullopt otherwise.
std::optional<GUID> parse_guid(std::wstring_view text);
std::optional<GUID> parse_guid(std::string_view text);

// A GUID from a literal known to be well formed (class and interface ids).
GUID guid_literal(std::string_view text);

}  // namespace com
