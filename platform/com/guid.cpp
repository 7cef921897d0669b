#include "platform/com/guid.h"

#include <cstdio>
#include <stdexcept>

namespace com {
namespace {

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool read_hex(std::string_view text, std::size_t& pos, std::size_t digits, std::uint64_t& out)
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

bool expect(std::string_view text, std::size_t& pos, char c)
{
    if (pos >= text.size() || text[pos] != c)
        return false;
    ++pos;
    return true;
}

}  // namespace

std::string to_string(const GUID& g)
{
    char buf[39];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                  g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return buf;
}

std::wstring to_wstring(const GUID& guid)
{
    const std::string narrow = to_string(guid);
    return {narrow.begin(), narrow.end()};
}

std::optional<GUID> parse_guid(std::string_view text)
{
    GUID g;
    std::size_t pos = 0;
    std::uint64_t v = 0;
    if (!expect(text, pos, '{') || !read_hex(text, pos, 8, v))
        return std::nullopt;
    g.Data1 = static_cast<std::uint32_t>(v);
    if (!expect(text, pos, '-') || !read_hex(text, pos, 4, v))
        return std::nullopt;
    g.Data2 = static_cast<std::uint16_t>(v);
    if (!expect(text, pos, '-') || !read_hex(text, pos, 4, v))
        return std::nullopt;
    g.Data3 = static_cast<std::uint16_t>(v);
    if (!expect(text, pos, '-'))
        return std::nullopt;
    for (std::size_t i = 0; i < 8; ++i) {
        if (i == 2 && !expect(text, pos, '-'))
            return std::nullopt;
        if (!read_hex(text, pos, 2, v))
            return std::nullopt;
        g.Data4[i] = static_cast<std::uint8_t>(v);
    }
    if (!expect(text, pos, '}') || pos != text.size())
        return std::nullopt;
    return g;
}

std::optional<GUID> parse_guid(std::wstring_view text)
{
    std::string narrow;
    narrow.reserve(text.size());
    for (wchar_t c : text) {
        if (c > 0x7F)
            return std::nullopt;
        narrow.push_back(static_cast<char>(c));
    }
    return parse_guid(std::string_view(narrow));
}

GUID guid_literal(std::string_view text)
{
    if (auto g = parse_guid(text))
        return *g;
    throw std::invalid_argument("malformed GUID literal");
}

}  // namespace com
