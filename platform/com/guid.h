#pragma once
// 128-bit identifiers of classes and interfaces, in the platform's layout.
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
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

namespace detail {

constexpr int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

constexpr bool read_hex(std::string_view text, std::size_t& pos, std::size_t digits, std::uint64_t& out)
{
    out = 0;
    for (std::size_t i = 0; i < digits; ++i, ++pos) {
        if (pos >= text.size())
            return false;
        const int v = hex_value(text[pos]);
        if (v < 0)
            return false;
        out = out * 16 + static_cast<std::uint64_t>(v);
    }
    return true;
}

constexpr bool expect(std::string_view text, std::size_t& pos, char c)
{
    if (pos >= text.size() || text[pos] != c)
        return false;
    ++pos;
    return true;
}

}  // namespace detail

// Strict registry form with braces and 8-4-4-4-12 digits; nullopt otherwise.
std::optional<GUID> parse_guid(std::wstring_view text);
constexpr std::optional<GUID> parse_guid(std::string_view text)
{
    GUID g;
    std::size_t pos = 0;
    std::uint64_t v = 0;
    if (!detail::expect(text, pos, '{') || !detail::read_hex(text, pos, 8, v))
        return std::nullopt;
    g.Data1 = static_cast<std::uint32_t>(v);
    if (!detail::expect(text, pos, '-') || !detail::read_hex(text, pos, 4, v))
        return std::nullopt;
    g.Data2 = static_cast<std::uint16_t>(v);
    if (!detail::expect(text, pos, '-') || !detail::read_hex(text, pos, 4, v))
        return std::nullopt;
    g.Data3 = static_cast<std::uint16_t>(v);
    if (!detail::expect(text, pos, '-'))
        return std::nullopt;
    for (std::size_t i = 0; i < 8; ++i) {
        if (i == 2 && !detail::expect(text, pos, '-'))
            return std::nullopt;
        if (!detail::read_hex(text, pos, 2, v))
            return std::nullopt;
        g.Data4[i] = static_cast<std::uint8_t>(v);
    }
    if (!detail::expect(text, pos, '}') || pos != text.size())
        return std::nullopt;
    return g;
}

// A GUID from a literal known to be well formed (class and interface ids).
// Evaluated by the compiler where the literal is a constant, so the ids in
// headers are plain constants: no initialiser runs for them at load time.
constexpr GUID guid_literal(std::string_view text)
{
    if (auto g = parse_guid(text))
        return *g;
    throw std::invalid_argument("malformed GUID literal");
}

}  // namespace com
