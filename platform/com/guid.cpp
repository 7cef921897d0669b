/*
 * Converts GUIDs to and from their braced text; the wide versions go through the narrow ones.
 */
#include "platform/com/guid.h"

#include <cstdio>

namespace com {

std::string to_string(const GUID& g)
{
    // 32 digits, four hyphens, two braces and the terminating null.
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

std::optional<GUID> parse_guid(std::wstring_view text)
{
    std::string narrow;
    narrow.reserve(text.size());
    for (wchar_t c : text) {
        // Checked before the cast, which would cut 0x0141 down to 0x41, a valid digit 'A'.
        if (c > 0x7F)
            return std::nullopt;
        narrow.push_back(static_cast<char>(c));
    }
    return parse_guid(std::string_view(narrow));
}

}  // namespace com
